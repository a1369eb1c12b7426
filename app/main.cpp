// The program: plugs its parts into the main window, starts up and runs the
// event loop.
#include "app/torvale_program.h"
#include "shell/application.h"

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

    TORVALE_PROGRAM program;
    try {
        application.start_up(program.windows);
    } catch (...) {
        APPLICATION::handle_failure(program.windows.existing_main_window(), std::current_exception(),
                                    QStringLiteral("start-up"));
    }
    const int status = application.exec();
    program.windows.release();
    application.detach_windows();
    return status;
}
