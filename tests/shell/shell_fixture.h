// A real main window on fakes of the file layer, the message dialogs and the
// file dialogs, in a folder of its own that is also the working directory
// and the settings folder.
#pragma once

#include "editing/command.h"
#include "editing/create_evh.h"
#include "shell/main_w.h"
#include "shell/status_bar.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Writes one line per event name; reads them back through the handler.
class FAKE_PROJECT_FILES : public PROJECT_FILES {
public:
    // Makes write fail before it touches the disk, so a test can also check that no file appeared.
    bool fail_writes = false;
    std::vector<QString> written;  // the names written
    // Events are added line by line, so a failure part way keeps the earlier ones: "project",
    // "pay", "broken" adds pay and then reports the import as aborted. This lets a test see how
    // the window copes with a half-read project.
    FILE_RESULT read(const QString& file, TORVALE_DATABASE*, MAIN_EVH* handler, STATUS_BAR*) override {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
            return FILE_RESULT::failure(file + QStringLiteral(" cannot be opened in read mode!"));
        // Skipping empty parts drops the piece after the last newline, which would otherwise
        // become an event without a name. An empty file gives an empty list, so isEmpty has to be
        // tested before first().
        const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.isEmpty() || lines.first() != QStringLiteral("project"))
            return FILE_RESULT::failure(QStringLiteral("Invalid XML!\nImport of the model aborted.\n"));
        for (const QString& line : lines.mid(1)) {
            if (line == QStringLiteral("broken"))
                return FILE_RESULT::failure(QStringLiteral("Invalid XML!\nImport of the model aborted.\n"));
            handler->create_evh->add_event(0, line, true);
        }
        return FILE_RESULT::success();
    }
    FILE_RESULT write(const QString& file, const QString&, TORVALE_DATABASE* database, MAIN_EVH*) override {
        if (fail_writes) return FILE_RESULT::failure(file + QStringLiteral(" cannot be opened in write mode"));
        // QSaveFile writes to a temporary file and puts it in place at commit, so a write that
        // fails leaves an existing project as it was.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
            return FILE_RESULT::failure(file + QStringLiteral(" cannot be opened in write mode"));
        // The same format that read accepts, so a saved project can be opened again: events pay
        // and ship give "project\npay\nship\n".
        QString text = QStringLiteral("project\n");
        for (MM_EVENT* e : database->mm_db->event_list) text += e->name() + QLatin1Char('\n');
        out.write(text.toUtf8());
        if (!out.commit()) return FILE_RESULT::failure(file + QStringLiteral(" cannot be opened in write mode"));
        // Reached after a successful commit, so the list holds finished files and no failed
        // attempts.
        written.push_back(file);
        return FILE_RESULT::success();
    }
};

class FAKE_SETTINGS_FILE : public SETTINGS_FILE {
public:
    int reads = 0, writes = 0;
    // Reports success without handing over any value, so the options stay as they were before the
    // read.
    FILE_RESULT read(const QString&, const SETTINGS_VALUES&, XML_IO_REPORTER&) override {
        ++reads;
        return FILE_RESULT::success();
    }
    FILE_RESULT write(const QString& file, const SETTINGS_VALUES&, XML_IO_REPORTER&) override {
        // Counted before the file is opened, so a failed attempt counts as well.
        ++writes;
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return FILE_RESULT::failure(file);
        out.write("<TORVALE.config/>");
        return FILE_RESULT::success();
    }
};

class FAKE_MESSAGES : public SHELL_MESSAGES {
public:
    std::vector<QString> shown;  // "title|text"; a null title shows as "(default)"
    void show_error(QWidget*, const QString& title, const QString& text) override {
        // isNull, not isEmpty: a caller that passes no title is recorded as "(default)", while one
        // that passes an empty string leaves nothing before the bar.
        shown.push_back((title.isNull() ? QStringLiteral("(default)") : title) + QLatin1Char('|') + text);
    }
    // Shares the list with the errors, so a test can check the order in which both kinds came.
    void show_warning(QWidget*, const QString& text) override { shown.push_back(QStringLiteral("warning|") + text); }
};

// Answers the file dialogs from a script; an empty script cancels.
class FAKE_FILE_DIALOGS : public PROJECT_FILE_DIALOGS {
public:
    // Used from the front, one per dialog. A nullopt entry cancels that one dialog and leaves the
    // later answers in place.
    std::deque<std::optional<QString>> open_answers, save_answers;
    std::vector<QString> save_suggestions;  // "name|folder"
    int opens = 0;
    std::optional<QString> choose_file_to_open(QWidget*) override {
        ++opens;
        return next(open_answers);
    }
    std::optional<QString> choose_file_to_save(QWidget*, const QString& name, const QString& folder) override {
        // Recorded before the answer is taken, so a cancelled dialog leaves its suggestion too.
        save_suggestions.push_back(name + QLatin1Char('|') + folder);
        return next(save_answers);
    }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& q) {
        if (q.empty()) return std::nullopt;
        // A copy, because pop_front destroys the element that front() refers to.
        auto a = q.front();
        q.pop_front();
        return a;
    }
};

// A diagram page whose tool bar is a set of exclusive tool buttons.
class FAKE_PAGE : public DIAGRAM_PAGE {
public:
    // widget is declared before bar and so is built first, which bar needs for its parent. A pen
    // in the list starts selected, the other tools start unselected, and all of them start
    // enabled.
    FAKE_PAGE(std::initializer_list<DIAGRAM_TOOL> tools) : widget(new QWidget), bar(new QWidget(widget)) {
        for (DIAGRAM_TOOL t : tools) buttons[t] = {t == DIAGRAM_TOOL::pen, true};
    }
    struct BUTTON {
        bool selected = false;
        bool enabled = true;
    };
    QWidget* widget;  // owned by the notebook
    // A child of widget, so Qt deletes it together with the page.
    QWidget* bar;
    std::map<DIAGRAM_TOOL, BUTTON> buttons;
    int zoom = 100;
    int redraws = 0, fits = 0, busy = 0, idle = 0;

    QWidget* page() override { return widget; }
    QWidget* tool_bar() override { return bar; }
    bool has_tool(DIAGRAM_TOOL t) const override { return buttons.count(t) > 0; }
    // at() throws std::out_of_range for a tool this page was not given, as does tool_enabled, so
    // ask has_tool first when the page may lack it.
    bool tool_selected(DIAGRAM_TOOL t) const override { return buttons.at(t).selected; }
    bool tool_enabled(DIAGRAM_TOOL t) const override { return buttons.at(t).enabled; }
    // As the tool bars do: a tool button stays selected; the hide button toggles.
    void press_tool(DIAGRAM_TOOL t) override {
        if (t == DIAGRAM_TOOL::hide_disabled) {
            buttons[t].selected = !buttons[t].selected;
            return;
        }
        // Selecting one tool releases the others but leaves the hide button alone. On the oet
        // page, pressing alias turns pen off and alias on, and hide_disabled keeps its state.
        for (auto& [tool, b] : buttons)
            if (tool != DIAGRAM_TOOL::hide_disabled) b.selected = tool == t;
    }
    bool can_zoom() const override { return true; }
    void zoom_in() override { zoom += 25; }
    // Stops at 1: from 100 the steps are 75, 50, 25 and then 1 in place of 0. A zoom_in after that
    // gives 26, not 25.
    void zoom_out() override { zoom = std::max(1, zoom - 25); }
    void zoom_normal() override { zoom = 100; }
    void redraw() override { ++redraws; }
    void fit_to_window() override { ++fits; }
    // Busy and idle are counted apart, so a test can see whether each busy call was matched by an
    // idle one.
    void set_busy() override { ++busy; }
    void set_idle() override { ++idle; }
};

class FAKE_VIEWS : public SUB_VIEW_PORT {
public:
    // The three pages differ in their tools, so a test can tell which page a command reached or
    // which entries it should offer. Pen and delete_tool are on all three, hide_disabled on oet
    // alone.
    FAKE_PAGE edg{DIAGRAM_TOOL::pen, DIAGRAM_TOOL::delete_tool, DIAGRAM_TOOL::o_type, DIAGRAM_TOOL::dependency,
                  DIAGRAM_TOOL::inheritance};
    FAKE_PAGE oet{DIAGRAM_TOOL::pen,   DIAGRAM_TOOL::delete_tool, DIAGRAM_TOOL::create_method,
                  DIAGRAM_TOOL::alias, DIAGRAM_TOOL::switch_tool, DIAGRAM_TOOL::hide_disabled};
    FAKE_PAGE fsm{DIAGRAM_TOOL::pen,           DIAGRAM_TOOL::delete_tool, DIAGRAM_TOOL::state,
                  DIAGRAM_TOOL::initial_state, DIAGRAM_TOOL::final_state, DIAGRAM_TOOL::transition};
    QString shown_title = QStringLiteral("Main View");
    // Plain pointers kept for comparison. They own nothing, and a database in the list may have
    // been replaced since.
    std::vector<TORVALE_DATABASE*> shown;  // every project shown, in order
    int reads = 0;
    DIAGRAM_PAGE* edg_w() override { return &edg; }
    DIAGRAM_PAGE* oet_w() override { return &oet; }
    DIAGRAM_PAGE* fsm_w() override { return &fsm; }
    QString title() const override { return shown_title; }
    void show_project(TORVALE_DATABASE* database) override { shown.push_back(database); }
    void project_read() override { ++reads; }
    // The state-machine window as the tree drives it.
    MM_ROLE_FSM* machine = nullptr;
    MM_OBJECT_TYPE* machine_o_type = nullptr;
    // Keeps the pair as given, and shown_fsm and shown_o_type return it, so the caller reads back
    // what it last set.
    void show_fsm(MM_ROLE_FSM* m, MM_OBJECT_TYPE* o) override {
        machine = m;
        machine_o_type = o;
    }
    MM_ROLE_FSM* shown_fsm() const override { return machine; }
    MM_OBJECT_TYPE* shown_o_type() const override { return machine_o_type; }
    SUB_VIEW_MODEL* shown_view = nullptr;
    bool editing_tools = true;
    void show_view_model(SUB_VIEW_MODEL* model) override { shown_view = model; }
    void set_editing_tools(bool enabled) override { editing_tools = enabled; }
};

// Plugs fake views in and hands them out.
inline std::function<void(SHELL_SERVICES&)> plug_fake_views(FAKE_VIEWS** out) {
    // Meant as the adjust argument of SHELL_FIXTURE. *out is filled in when make_views is called,
    // not here, so the caller's variable must still exist then. The views belong to whoever called
    // make_views, and *out is good for as long as they live.
    return [out](SHELL_SERVICES& s) {
        s.make_views = [out](const MAIN_VIEW_PARTS&) {
            auto views = std::make_unique<FAKE_VIEWS>();
            *out = views.get();
            return std::unique_ptr<SUB_VIEW_PORT>(std::move(views));
        };
    };
}

// The window is declared last because its services point at the fakes above it, and members are
// destroyed in reverse order. The working directory and the environment belong to the whole
// process, so two of these should not be alive at once unless their lifetimes nest.
struct SHELL_FIXTURE {
    QTemporaryDir dir;
    // Initialised before the constructor body changes the folder, so it names the folder to go
    // back to.
    QString previous_folder = QDir::currentPath();
    FAKE_PROJECT_FILES files;
    FAKE_SETTINGS_FILE settings;
    FAKE_MESSAGES messages;
    FAKE_FILE_DIALOGS file_dialogs;
    std::deque<QString> answers;  // to the question about unsaved changes
    std::vector<QString> questions;  // the file names asked about
    std::unique_ptr<MAIN_W> window;

    explicit SHELL_FIXTURE(std::function<void(SHELL_SERVICES&)> adjust = {}) {
#ifdef TORVALE_TEST_HOME
        // The installation's pictures, found before anything loads one.
        if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_TEST_HOME);
#endif
        QDir(dir.path()).mkdir(QStringLiteral("work"));
        QDir(dir.path()).mkdir(QStringLiteral("settings"));
        // The folder and the settings variable are set before MAIN_W is built, so whatever the
        // window looks up while starting is found in the temporary folder. Relative names such as
        // "shop.kvx" resolve to work().
        QDir::setCurrent(work());
        qputenv("TORVALE_SETTINGS_DIR", QDir(dir.path()).filePath(QStringLiteral("settings")).toLocal8Bit());
        SHELL_SERVICES s;
        s.messages = &messages;
        s.file_dialogs = &file_dialogs;
        s.project_files = &files;
        s.settings_file = &settings;
        // The question is recorded whether or not an answer is scripted. With no answer left the
        // reply is "Cancel", so an unexpected question does not throw changes away.
        s.ask_save_changes = [this](QWidget*, const QString& name) {
            questions.push_back(name);
            if (answers.empty()) return QStringLiteral("Cancel");
            const QString a = answers.front();
            answers.pop_front();
            return a;
        };
        // Runs after the defaults are in place and before the window gets the services, so a test
        // can replace any of them.
        if (adjust) adjust(s);
        window = std::make_unique<MAIN_W>(s);
        window->initialize();
    }
    ~SHELL_FIXTURE() {
        // The window goes first, while its folder and settings variable are still there. The
        // working directory is then moved out of the temporary folder, which some platforms will
        // not delete while it is current.
        window.reset();
        QDir::setCurrent(previous_folder);
        qunsetenv("TORVALE_SETTINGS_DIR");
    }
    QString work() const { return QDir(dir.path()).filePath(QStringLiteral("work")); }
    QString path(const QString& name) const { return QDir(work()).filePath(name); }
    MAIN_EVH* evh() { return window->main_evh(); }
    MM_DB* db() { return window->main_evh()->mm_db; }
    // Goes through the handler like an edit and not through a file, so the project counts as
    // changed.
    void add_event(const QString& name) { evh()->create_evh->add_event(0, name, true); }
    QStringList events() {
        QStringList names;
        for (MM_EVENT* e : db()->event_list) names << e->name();
        return names;
    }
    QString title() const { return window->windowTitle(); }
    // Writes a project file the fake reader accepts.
    void write_project(const QString& name, const QStringList& events) {
        QFile out(path(name));
        out.open(QIODevice::WriteOnly | QIODevice::Text);
        // {"pay"} gives "project\npay\n". An empty list gives "project\n\n", whose blank line the
        // reader skips, so the project has no events.
        out.write((QStringLiteral("project\n") + events.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    // A file that cannot be opened gives an empty string, just like an empty file. To check that a
    // file is absent, use QFileInfo::exists.
    QString file_text(const QString& name) const {
        QFile in(path(name));
        in.open(QIODevice::ReadOnly);
        return QString::fromUtf8(in.readAll());
    }
};

// The entries of a menu as their captions, "-" for a separator, ">" before
// the caption of a sub-menu.
inline QStringList menu_entries(QMenu* menu) {
    // text() keeps the & that marks a shortcut letter, so an expected list has to contain it. A
    // menu with New, a separator and a sub-menu Recent gives "New", "-", ">Recent".
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << QStringLiteral(">") + a->text();
        else
            out << a->text();
    }
    return out;
}
