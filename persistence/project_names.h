// The names a project file's path gives: its folder, its file name, the
// project's name inside the file.
#pragma once

#include <QString>

// Names derived from a project file's path; "/" separates folders.
class PROJECT_NAMES {
public:
    // The part after the last separator; the whole name when there is none.
    static QString file_name(const QString& path);
    // The part before the last separator; empty when there is none.
    static QString directory(const QString& path);
    // The file name up to its last "."; the whole file name when it has none.
    static QString name_without_extension(const QString& path);
    // From the last "." of the file name to the end; empty when it has none.
    static QString file_extension(const QString& path);
    // The project's name inside its file and the default name of exports:
    // the file name without folders and without its extension
    // ("j.smith/m/shop.kvx" gives "shop").
    static QString base_name(const QString& path);
    // The name ending in the extension exactly once at its end: kept when it
    // already ends so, else the extension is appended. Folders and the rest
    // of the name are never changed.
    static QString with_extension(const QString& name, const QString& extension);
};
