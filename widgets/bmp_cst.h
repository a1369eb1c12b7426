#pragma once

#include <QString>

#include <optional>

// Where the installation keeps its pictures. Both constants are computed on
// their first use and kept for the run.
class BMP_CST {
public:
    // The installation folder: $TORVALE_HOME when it is set (less one
    // trailing separator), otherwise the folder beside the executable that
    // holds the pictures (the executable's own folder or its
    // ../share/torvale), otherwise the current directory.
    static const QString& home_directory();
    // home_directory + "/Png/".
    static const QString& pixmap_path();
    static const QString& pixmap_extension();

    // The rule behind home_directory, for the given environment value and
    // executable folder.
    static QString home_directory_for(const std::optional<QString>& torvale_home, const QString& executable_directory);
};
