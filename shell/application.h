// The root object: the toolkit's application, the start-up steps and the
// place where a failure that nothing below has handled ends.
#pragma once

#include <QApplication>
#include <QStringList>

#include <exception>
#include <functional>

class MAIN_W;
class WINDOWS;

class APPLICATION : public QApplication {
public:
    APPLICATION(int& argc, char** argv);

    // Makes and shows the holder's main window, lets it be painted, then
    // opens the project named by the first argument or shows the start-up
    // screen. A failure in a
    // later event rescues the holder's window.
    void start_up(WINDOWS& windows);
    // Forgets the holder, which its owner is about to drop: a failure from
    // then on ends the process without a rescue.
    void detach_windows() { windows_ = nullptr; }
    // The project named by the first argument after the program's name, or
    // else the start-up screen when its preference is on or on the first run.
    static void open_first_project(MAIN_W* window, const QStringList& args);
    // Backup of the window's project (none without a window), message and
    // report for the failure, then the end of the process through `ending`.
    static void handle_failure(MAIN_W* window, const std::exception_ptr& failure, const QString& context);
    // Ends the process after a failure; tests replace it.
    static std::function<void(int)> ending;
    static constexpr int failure_status = 70;

    bool notify(QObject* receiver, QEvent* event) override;
    // Delivers an event; a failure escaping the delivery is handled here,
    // with the backup of the window's project.
    static bool deliver_guarded(const std::function<bool()>& deliver, QObject* receiver, QEvent* event, MAIN_W* window);

private:
    WINDOWS* windows_ = nullptr;
};
