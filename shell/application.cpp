/*
 * Starts the program's window and catches exceptions that escape event handling. start_up records
 * the holder, shows the window, waits for it to appear and then opens a project or the start-up
 * screen. From then on notify passes events through deliver_guarded, which hands a failure to
 * handle_failure with the holder's existing window, if there is one.
 */
#include "shell/application.h"

#include "shell/failure_rescue.h"
#include "shell/main_w.h"
#include "shell/startup_screen.h"
#include "shell/windows.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

// Flushes the C streams by hand because _Exit does not; it also skips destructors and atexit
// handlers, which could stumble over state the failure left half changed.
std::function<void(int)> APPLICATION::ending = [](int status) {
    std::fflush(nullptr);
    std::_Exit(status);
};

APPLICATION::APPLICATION(int& argc, char** argv) : QApplication(argc, argv) {}

void APPLICATION::start_up(WINDOWS& windows) {
    windows_ = &windows;
    MAIN_W* window = windows.main_window();
    window->set_application(this);
    window->setMinimumSize(750, 500);
    if (window->options->option_start_maximised().value()) {
        // Where no window manager maximises, the window fills the screen itself.
        if (QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
        window->showMaximized();
    } else {
        // Never larger than the screen, so that all of it can be on screen.
        if (QScreen* screen = window->screen())
            window->resize(
                window->sizeHint().expandedTo(window->minimumSize()).boundedTo(screen->availableGeometry().size()));
        window->show();
    }
    // The window is painted whole before a project given on the command
    // line is read, as it is before an opening from the menu.
    QElapsedTimer waited;
    waited.start();
    constexpr qint64 longest_wait_ms = 2000;
    // Exposure depends on the window system and may not come, so the wait gives up after two
    // seconds and start-up goes on.
    while (window->windowHandle() && !window->windowHandle()->isExposed() && waited.elapsed() < longest_wait_ms)
        processEvents(QEventLoop::WaitForMoreEvents, 50);
    processEvents();
    open_first_project(window, arguments());
}

void APPLICATION::open_first_project(MAIN_W* window, const QStringList& args) {
    // The first entry is the program's own name, so a project needs at least two.
    if (args.size() > 1) {
        // Further arguments are ignored.
        window->open_project(QFileInfo(args.at(1)).absoluteFilePath());
    } else {
        STARTUP_SCREEN::show_if_wanted(window);
    }
}

void APPLICATION::handle_failure(MAIN_W* window, const std::exception_ptr& failure, const QString& context) {
    // The rescue has to come first, since the default ending does not return.
    FAILURE_RESCUE::rescue(window, FAILURE_RESCUE::describe(failure), context);
    ending(failure_status);
}

bool APPLICATION::notify(QObject* receiver, QEvent* event) {
    return deliver_guarded([&] { return QApplication::notify(receiver, event); }, receiver, event,
                           windows_ ? windows_->existing_main_window() : nullptr);
}

bool APPLICATION::deliver_guarded(const std::function<bool()>& deliver, QObject* receiver, QEvent* event,
                                  MAIN_W* window) {
    // Qt does not support exceptions passing through its event loop, so they are stopped here.
    try {
        return deliver();
    } catch (...) {
        // A mouse press on a button, for example, gives "event 2 for QPushButton".
        const QString context = QStringLiteral("event ") + QString::number(static_cast<int>(event->type())) +
                                QStringLiteral(" for ") +
                                QString::fromLatin1(receiver ? receiver->metaObject()->className() : "nothing");
        handle_failure(window, std::current_exception(), context);
        // Reached only when a replaced ending returns; the event then counts as handled.
        return true;
    }
}
