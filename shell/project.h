// The open project and the rules that derive names from its file name.
#pragma once

#include "model/mm_db.h"

#include <QString>

#include <memory>

class DRAW_HOOKS;
class EVENT_DISPATCHER_SUBJECT;
class SUB_VIEW_MODEL;

// The main window's project: its project database (model, main view and
// sub-views).
class PROJECT {
public:
    // The main view is made with the figure steps, which outlive the project.
    explicit PROJECT(const DRAW_HOOKS& figure_steps);
    ~PROJECT();
    PROJECT(const PROJECT&) = delete;
    PROJECT& operator=(const PROJECT&) = delete;

    TORVALE_DATABASE* database() const { return database_.get(); }
    SUB_VIEW_MODEL* main_view() const;
    // The main view and every sub-view follow the handler's notifications,
    // or stop following them with their figures kept as they are.
    void attach_views(EVENT_DISPATCHER_SUBJECT* handler);
    void detach_views();

    static bool file_exists(const QString& path);

private:
    std::unique_ptr<TORVALE_DATABASE> database_;
};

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
