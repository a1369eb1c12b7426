// The project files of the main window, read and written by the
// project-file layer.
#pragma once

#include "shell/ports/shell_ports.h"

class KVX_PROJECT_FILES : public PROJECT_FILES {
public:
    // The main view's layout is the project's own main view; a project
    // without one has that layout written empty and not read.
    FILE_RESULT read(const QString& file, TORVALE_DATABASE* database, MAIN_EVH* handler,
                     STATUS_BAR* status_bar) override;
    FILE_RESULT write(const QString& file, const QString& base_name, TORVALE_DATABASE* database,
                      MAIN_EVH* handler) override;
};
