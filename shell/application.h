// The root object: the toolkit's application, the start-up steps and the
// place where a failure that nothing below has handled ends.
#pragma once

#include <QApplication>
#include <QStringList>

#include <exception>
#include <functional>

class MAIN_W;

class APPLICATION : public QApplication {
public:
    APPLICATION(int& argc, char** argv);

    // Makes and shows the main window, then opens the project named by the
    // first argument or shows the start-up screen.
    void start_up();
    // The project named by the first argument after the program's name, or
    // else the start-up screen when its preference is on or on the first run.
    static void open_first_project(MAIN_W* window, const QStringList& args);
    // Backup, message and report for the failure, then the end of the
    // process through `ending`.
    static void handle_failure(const std::exception_ptr& failure, const QString& context);
    // Ends the process after a failure; tests replace it.
    static std::function<void(int)> ending;
    static constexpr int failure_status = 70;

    bool notify(QObject* receiver, QEvent* event) override;
    // Delivers an event; a failure escaping the delivery is handled here.
    static bool deliver_guarded(const std::function<bool()>& deliver, QObject* receiver, QEvent* event);
};
