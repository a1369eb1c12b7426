// What the editing engine needs of the windows and tools above it. The main
// window, the dialogs and the state-machine editor plug the real ones in;
// tests plug in scripted fakes.
#pragma once

#include "editing/history.h"
#include "model/mm_db.h"
#include "settings/options.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The main window as the engine sees it. It shows the modified mark and the
// Undo and Redo entries the handler's history gives it, and offers the
// options, the status bar, the busy state, the main view's redraw and the
// toolkit's idle queue.
class MAIN_WINDOW_PORT {
public:
    virtual ~MAIN_WINDOW_PORT() = default;

    static QString undo_caption() { return COMMAND_HISTORY::undo_caption(); }
    static QString redo_caption() { return COMMAND_HISTORY::redo_caption(); }

    // What the window shows, as the history last gave it.
    bool modified = false;
    MENU_ENTRY undo_entry{undo_caption(), false};
    MENU_ENTRY redo_entry{redo_caption(), false};
    OPTIONS* options = nullptr;
    // The history the window's Undo and Redo act on (the handler's; set by
    // MAIN_EVH::set_main_window).
    COMMAND_HISTORY* history = nullptr;

    // Shows the mark: sets modified and refreshes the title when it changes.
    void set_modified(bool value);

    // The window's entry points; each acts on the history of the handler
    // whose model database db is.
    void update_undo_redo_entries(MM_DB* db);
    void undo(MM_DB* db);
    void redo(MM_DB* db);
    // A new or opened project: a fresh history and an unmodified project.
    void reset_history(MM_DB* db);
    // After writing the file: unmodified at the present history position.
    void mark_saved(MM_DB* db);

    // Hooks for the real window.
    virtual void update_title() {}
    virtual void entries_changed() {}
    virtual void set_status_text(const QString& text) { (void)text; }
    virtual void set_busy() {}
    virtual void set_idle() {}
    virtual void set_main_view_busy() {}
    virtual void set_main_view_idle() {}
    virtual void redraw_main_view() {}
    // The project file's name without folders and extension, for the
    // default names of exported pictures.
    virtual QString project_base_name() const { return QString(); }
    // Runs the action once, when the toolkit is next idle.
    virtual void run_at_idle(std::function<void()> action) = 0;
};

// The kinds of dialog that take their own action once opened.
enum class ELEMENT_DIALOG {
    name_o_type,  // object-type name with its creating and ending events
    add_comment,  // the text of a new comment
    new_dependency,  // a dependency of (master, dependent): name and cardinality
    name_inheritance,  // an inheritance of (super type, sub type): its name
    add_fsm,  // names and adds a state machine of an object type
    add_method,  // chooses kind and type of a new method of (event, object type)
    add_view,  // defines a new sub-view
    fsm_report,  // the report of a state machine, "Report", 250 by 120
    // The state-machine tools' dialogs.
    name_state,  // "Give name state": a new state of the machine (first)
    name_final_state,  // "Give name state": a new final state of the machine (first)
    modify_state,  // renames the state (first)
    add_method_to_transition,  // "Add methods to transitions" from state first to state second
    add_specialisation,  // "Add specialisation": a new specialisation of the event (first)
};

class MAIN_EVH;

// The window or dialog that shows one element. All but the comment dialog
// register themselves with the handler's window table when made and remove
// their entry when they close.
enum class ELEMENT_WINDOW_KIND {
    o_type_w,  // object-type properties: shown, then raised
    attribute_w,  // attribute properties: shown, then raised
    method_w,  // method properties: shown, then raised
    event_w,  // event properties: shows itself, then raised
    dependency_d,  // modify dialog, modal to the asking window
    inheritance_d,  // modify dialog, modal to the asking window
    comment_d,  // modify dialog, modal to the asking window; not registered
    datatype_d,  // primitive-datatype naming dialog: placed, shown, raised
    fsm_d,  // state-machine dialog: placed, shown, raised
};

// The modal dialogs the engine opens and the code-generation name check.
class DIALOG_PORT {
public:
    virtual ~DIALOG_PORT() = default;
    // A one-line input dialog with its title and pre-filled text, modal to
    // the window with every other window disabled while it is up; no value
    // when it was cancelled.
    virtual std::optional<QString> ask_string(QObject* window, const QString& title, const QString& text) = 0;
    // An error message with the error icon, modal to the window.
    virtual void show_error(QObject* window, const QString& title, const QString& text) = 0;
    // Opens one of the dialogs that act on their own.
    virtual void open_dialog(ELEMENT_DIALOG kind, QObject* window, MM_ELEMENT* first, MM_ELEMENT* second) = 0;
    // True when the name satisfies the code-generation naming rules.
    virtual bool check_code_gen_name(const QString& name) = 0;
    // A question with the buttons "Yes" and "No", modal to the window (the
    // main window when null); the text of the button chosen.
    virtual QString ask_question(QObject* window, const QString& text) = 0;
    // Makes and shows the window of the kind for the element, with the
    // handler it works through.
    virtual void open_element_window(ELEMENT_WINDOW_KIND kind, QObject* window, MM_ELEMENT* element,
                                     MAIN_EVH* handler) = 0;
    // The confirmation of a deletion: lists the elements under "This will
    // delete the following meta-model items:", asks "Are you sure ?", modal
    // to the window (the main window when null); true when the user
    // confirmed. Activating a listed element opens nothing.
    virtual bool confirm_deletion(QObject* window, const std::vector<MM_ELEMENT*>& elements) = 0;
};

// The state-machine handler of the state-machine editor.
class FSM_HANDLER_PORT {
public:
    virtual ~FSM_HANDLER_PORT() = default;
    virtual void set_mm_db(MM_DB* db) = 0;
    // The machine commands of the state-machine window: the checks of a
    // machine, its minimisation and the calculated machine of an object type.
    virtual void check_fsm(MM_ROLE_FSM* fsm) { (void)fsm; }
    virtual void minimize_fsm(MM_ROLE_FSM* fsm) { (void)fsm; }
    virtual void calculate_fsm(MM_OBJECT_TYPE* o_type) { (void)o_type; }
};

// Makes a named sub-view of the project from a choice of object types. The
// diagram library, which owns the figure models, plugs the real one in.
class SUB_VIEW_MAKER_PORT {
public:
    virtual ~SUB_VIEW_MAKER_PORT() = default;
    virtual void create_sub_view(const QString& title, const std::vector<MM_OBJECT_TYPE*>& elements) = 0;
};
