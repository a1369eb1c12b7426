// The program's parts behind the main window's services: the dialogs, the
// reports, the file dialogs, the settings and project files and the main
// view's diagram windows. The program and its end-to-end tests build the
// main window from the same parts.
#pragma once

#include "dialogs/torvale_dialogs.h"
#include "reports/diagram_exports.h"
#include "reports/project_file_dialogs.h"
#include "reports/torvale_reports.h"
#include "shell/kvx_project_files.h"
#include "shell/ports/shell_ports.h"
#include "shell/shell_reporter.h"
#include "shell/windows.h"

class TORVALE_PROGRAM {
public:
    // The dialogs work with the reports and the main window's holder; the
    // holder makes the main window with the services below.
    TORVALE_PROGRAM();
    ~TORVALE_PROGRAM();
    TORVALE_PROGRAM(const TORVALE_PROGRAM&) = delete;
    TORVALE_PROGRAM& operator=(const TORVALE_PROGRAM&) = delete;

    TORVALE_DIALOGS dialogs;
    TORVALE_REPORTS reports;
    REPORT_FILE_DIALOGS file_dialogs;
    CONFIG_SETTINGS_FILE settings_file;
    KVX_PROJECT_FILES project_files;
    TORVALE_EXPORTS exports;
    // Last, so the main window goes before the parts it works with.
    WINDOWS windows;

    // The main window's services over these parts.
    SHELL_SERVICES services();
};
