#pragma once

#include <QString>

#include <optional>


// The fixed names, paths and version texts of the installation. Classes that
// need them inherit this one. Every constant except temp_directory is computed
// on its first use and then kept, as the same object, for the rest of the run.
class PRJ_CST {
public:
    // The installation folder: $TORVALE_HOME, or the current directory at the
    // first call when that is unset, without one trailing separator.
    static const QString& home_directory();
    // $windir; no value when it is unset.
    static const std::optional<QString>& windows_directory();
    static const QString& help_file_name();
    // The manual, relative to the installation folder, and the product's web
    // site, named when the manual cannot be shown.
    static const QString& help_manual_file();
    static const QString& help_web_address();
    static const QString& new_project_file_name();
    static const QString& project_extension();
    static const QString& csv_extension();
    static const QString& backup_file_name();
    static const QString& stylesheet_file_name();
    static const QString& config_file_name();
    static const QString& calculated_name();
    // Characters that element names may not contain; there are none.
    static const QString& forbidden_name_characters();
    static const QString& product_version();
    static const QString& product_subversion();
    static const QString& product_build();
    static const QString& product_type();
    // Address of the update description on the installation's update server.
    static const QString& update_url();
    // $TEMP followed by the directory separator, read anew on every call; no
    // value when TEMP is unset.
    static std::optional<QString> temp_directory();

    // The rule behind home_directory: the value of TORVALE_HOME (none when
    // unset) or else the given current directory, less one trailing separator.
    static QString home_directory_for(const std::optional<QString>& torvale_home, const QString& current_directory);
};
