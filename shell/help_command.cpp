/*
 * Finds the manual and hands it to an opener passed in by the caller, falling back to a warning;
 * open_in_desktop has the signature such an opener needs.
 */
#include "shell/help_command.h"

#include "settings/prj_cst.h"
#include "shell/ports/shell_ports.h"

#include <QDesktopServices>
#include <QFileInfo>

QString HELP_COMMAND::manual_file() {
    return PRJ_CST::home_directory() + QStringLiteral("/") + PRJ_CST::help_manual_file();
}

QString HELP_COMMAND::warning_text() {
    return QStringLiteral("Could not launch help program.\nPlease consult the web for more information:\n") +
           PRJ_CST::help_web_address();
}

bool HELP_COMMAND::open_contents(QWidget* parent, const std::function<bool(const QUrl&)>& opener,
                                 SHELL_MESSAGES* messages) {
    return open_manual(parent, manual_file(), opener, messages);
}

bool HELP_COMMAND::open_manual(QWidget* parent, const QString& file, const std::function<bool(const QUrl&)>& opener,
                               SHELL_MESSAGES* messages) {
    const QFileInfo manual(file);
    // A file URL: the path goes to the viewer as one argument, blanks and all.
    if (manual.isFile() && opener && opener(QUrl::fromLocalFile(manual.absoluteFilePath()))) return true;
    // Without a message service the failure shows only in the result.
    if (messages) messages->show_warning(parent, warning_text());
    return false;
}

bool HELP_COMMAND::open_in_desktop(const QUrl& url) { return QDesktopServices::openUrl(url); }
