// Scripted stand-ins for the main window, the dialogs and the observers.
#pragma once

#include "editing/command.h"
#include "editing/event_dispatcher.h"
#include "editing/main_evh.h"
#include "editing/ports.h"
#include "tests/support/qt_print.h"

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FAKE_MAIN_W : public MAIN_WINDOW_PORT {
public:
    FAKE_MAIN_W() : store_(std::make_unique<QTemporaryDir>()) {
        owned_options_ = std::make_unique<OPTIONS>(store_->filePath("stored_preferences.xml"));
        options = owned_options_.get();
    }
    int titles = 0;
    int redraws = 0;
    int entry_refreshes = 0;
    std::vector<QString> status_texts;
    std::deque<std::function<void()>> idle_queue;

    void update_title() override { ++titles; }
    void entries_changed() override { ++entry_refreshes; }
    void set_status_text(const QString& text) override { status_texts.push_back(text); }
    void redraw_main_view() override { ++redraws; }
    void run_at_idle(std::function<void()> action) override { idle_queue.push_back(std::move(action)); }
    // What the toolkit does once the current event is handled.
    void go_idle() {
        while (!idle_queue.empty()) {
            auto action = std::move(idle_queue.front());
            idle_queue.pop_front();
            action();
        }
    }

private:
    std::unique_ptr<QTemporaryDir> store_;
    std::unique_ptr<OPTIONS> owned_options_;
};

// An element window that counts what it is asked to do. It registers with
// the handler's window table when made and removes its entry on close, as
// the real windows do.
class FAKE_ELEMENT_WINDOW : public ELEMENT_WINDOW {
public:
    FAKE_ELEMENT_WINDOW(ELEMENT_WINDOW_KIND kind, MM_ELEMENT* element, MAIN_EVH* handler, bool registers)
        : kind(kind), element(element), handler(handler) {
        if (registers && handler) handler->put_window(this, element);
    }
    ELEMENT_WINDOW_KIND kind;
    MM_ELEMENT* element;
    MAIN_EVH* handler;
    int raises = 0;
    int updates = 0;
    bool closed = false;
    void raise() override { ++raises; }
    void update() override { ++updates; }
    void close() override {
        closed = true;
        if (handler) handler->remove_window(element);
    }
};

// Answers input dialogs from a script and records what it was asked.
class FAKE_DIALOGS : public DIALOG_PORT {
public:
    // The next answers of confirm_deletion; declined when none is left.
    std::deque<bool> deletion_answers;
    std::vector<std::vector<MM_ELEMENT*>> deletion_lists;  // what each confirmation listed
    std::vector<std::unique_ptr<FAKE_ELEMENT_WINDOW>> element_windows;  // every window opened
    std::deque<std::optional<QString>> answers;  // next answers of ask_string
    std::vector<QString> asked_titles;
    std::vector<QString> asked_texts;
    std::vector<QString> errors;  // "title|text"
    std::vector<ELEMENT_DIALOG> opened;
    std::function<bool(const QString&)> code_gen_rule = [](const QString&) { return true; };

    std::optional<QString> ask_string(QObject*, const QString& title, const QString& text) override {
        asked_titles.push_back(title);
        asked_texts.push_back(text);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void show_error(QObject*, const QString& title, const QString& text) override {
        errors.push_back(title + QLatin1Char('|') + text);
    }
    std::vector<std::pair<MM_ELEMENT*, MM_ELEMENT*>> opened_with;  // the elements of each opened dialog
    // What the user does in an opened dialog; nothing unless a test says so.
    std::function<void(ELEMENT_DIALOG, MM_ELEMENT*, MM_ELEMENT*)> open_rule;
    void open_dialog(ELEMENT_DIALOG kind, QObject*, MM_ELEMENT* first, MM_ELEMENT* second) override {
        opened.push_back(kind);
        opened_with.emplace_back(first, second);
        if (open_rule) open_rule(kind, first, second);
    }
    bool check_code_gen_name(const QString& name) override { return code_gen_rule(name); }
    // Answers questions; nothing is confirmed unless a test says so.
    std::function<QString(const QString&)> question_rule = [](const QString&) { return QStringLiteral("No"); };
    std::vector<QString> questions;
    QString ask_question(QObject*, const QString& text) override {
        questions.push_back(text);
        return question_rule(text);
    }
    void open_element_window(ELEMENT_WINDOW_KIND kind, QObject*, MM_ELEMENT* element, MAIN_EVH* handler) override {
        element_windows.push_back(
            std::make_unique<FAKE_ELEMENT_WINDOW>(kind, element, handler, kind != ELEMENT_WINDOW_KIND::comment_d));
    }
    bool confirm_deletion(QObject*, const std::vector<MM_ELEMENT*>& elements) override {
        deletion_lists.push_back(elements);
        if (deletion_answers.empty()) return false;
        const bool a = deletion_answers.front();
        deletion_answers.pop_front();
        return a;
    }
};

// Records every notification as "add:", "delete:" or "modify:" followed by
// the element's kind name.
class RECORDING_OBSERVER : public EVENT_DISPATCHER_OBSERVER {
public:
    explicit RECORDING_OBSERVER(std::vector<QString>* shared_log = nullptr, QString tag = QString())
        : shared_(shared_log), tag_(std::move(tag)) {}
    std::vector<QString> log;
    std::vector<MM_ELEMENT*> elements;
    void on_add(MM_ELEMENT* e) override { record("add:", e); }
    void on_delete(MM_ELEMENT* e) override { record("delete:", e); }
    void on_modify(MM_ELEMENT* e) override { record("modify:", e); }

private:
    void record(const char* what, MM_ELEMENT* e) {
        const QString line = QString::fromLatin1(what) + (e ? e->type_name() : QStringLiteral("null"));
        log.push_back(line);
        elements.push_back(e);
        if (shared_) shared_->push_back(tag_ + line);
    }
    std::vector<QString>* shared_;
    QString tag_;
};

// A main event handler on its own model database, wired to the fakes.
struct ENGINE_FIXTURE {
    std::unique_ptr<MM_DB> db = std::make_unique<MM_DB>();
    FAKE_MAIN_W window;
    FAKE_DIALOGS dialogs;
    RECORDING_OBSERVER observer;
    std::unique_ptr<MAIN_EVH> evh;

    ENGINE_FIXTURE() {
        evh = std::make_unique<MAIN_EVH>(db.get());
        evh->set_main_window(&window);
        evh->dialogs = &dialogs;
        evh->add_observer(&observer);
    }
    MM_ERROR& error() { return *evh->error; }
    COMMAND_LIST& history() { return *db->command_list; }
    // The descriptions of the history's entries, first to last.
    QStringList captions() {
        QStringList out;
        for (COMMAND* c : history()) out << c->description();
        return out;
    }
};
