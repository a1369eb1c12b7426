// The program: plugs the dialogs, the file dialogs and the diagram windows
// into the main window, starts up and runs the event loop.
#include "dialogs/options_d.h"
#include "dialogs/torvale_dialogs.h"
#include "reports/project_file_dialogs.h"
#include "reports/torvale_reports.h"
#include "reports/update_d.h"
#include "shell/application.h"
#include "shell/diagram_views.h"
#include "shell/kvx_project_files.h"
#include "shell/main_w.h"
#include "shell/shell_reporter.h"
#include "shell/windows.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {

// The installation folder when TORVALE_HOME does not name one: beside the
// installed program, else the source tree's resources of a build tree.
void locate_home(const char* program) {
    if (qEnvironmentVariableIsSet("TORVALE_HOME")) return;
    const QDir bin = QFileInfo(QString::fromLocal8Bit(program)).absoluteDir();
    const QStringList candidates = {bin.filePath(QStringLiteral("../share/torvale")),
                                    QStringLiteral(TORVALE_BUILD_TREE_HOME)};
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir()) {
            qputenv("TORVALE_HOME", QDir::cleanPath(QFileInfo(candidate).absoluteFilePath()).toLocal8Bit());
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    locate_home(argv[0]);
    APPLICATION application(argc, argv);
    application.setApplicationName(QStringLiteral("torvale"));
    application.setDesktopFileName(QStringLiteral("torvale"));

    TORVALE_DIALOGS dialogs;
    TORVALE_REPORTS reports;
    DIALOG_REPORTS::install(&reports);
    REPORT_FILE_DIALOGS file_dialogs;
    CONFIG_SETTINGS_FILE settings_file;
    KVX_PROJECT_FILES project_files;
    SHELL_SERVICES services;
    services.dialogs = &dialogs;
    services.messages = &dialogs;
    services.file_dialogs = &file_dialogs;
    services.settings_file = &settings_file;
    services.project_files = &project_files;
    services.check_for_updates = update_check_command(PRJ_CST::update_url());
    services.make_views = [](MAIN_W* window) { return std::make_unique<MAIN_VIEW_WINDOWS>(window); };
    services.show_options = [](MAIN_W* window) { OPTIONS_D::make(window->options, window); };
    WINDOWS::install(services);

    try {
        application.start_up();
    } catch (...) {
        APPLICATION::handle_failure(std::current_exception(), QStringLiteral("start-up"));
    }
    const int status = application.exec();
    WINDOWS::release();
    return status;
}
