// The help: our own manual, opened in the desktop's viewer by the toolkit's
// desktop services (never through a shell), or a warning with the web
// address when it is missing or cannot be opened.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class SHELL_MESSAGES;
class QWidget;

class HELP_COMMAND {
public:
    // The manual's start page in the installation folder.
    static QString manual_file();
    static QString warning_text();
    // True when the opener took the manual; otherwise the warning is shown
    // modal to the parent.
    static bool open_contents(QWidget* parent, const std::function<bool(const QUrl&)>& opener,
                              SHELL_MESSAGES* messages);
    // The same for the manual's start page given.
    static bool open_manual(QWidget* parent, const QString& file, const std::function<bool(const QUrl&)>& opener,
                            SHELL_MESSAGES* messages);
    // The desktop's opener of the toolkit.
    static bool open_in_desktop(const QUrl& url);
};
