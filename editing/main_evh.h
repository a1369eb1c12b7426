// The main event handler: the one entry point of every change to the model,
// and the subject of the model notifications.
#pragma once

#include "editing/command.h"
#include "editing/event_dispatcher.h"
#include "editing/history.h"
#include "editing/ports.h"
#include "editing/window_keeper.h"
#include "model/mm_db.h"
#include "model/mm_error.h"

#include <functional>
#include <memory>
#include <vector>

class MAIN_EVH;
class CREATE_EVH;
class UPDATE_EVH;
class DELETE_EVH;
class RETRIEVE_EVH;

// Base of the four sub-handlers.
class GENERAL_EVH {
public:
    GENERAL_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* parent) : mm_db(mm_db), error(error), parent(parent) {}
    virtual ~GENERAL_EVH() = default;
    MM_DB* mm_db;
    MM_ERROR* error;
    MAIN_EVH* parent;
};

class RETRIEVE_EVH : public GENERAL_EVH {
public:
    using GENERAL_EVH::GENERAL_EVH;
    // The last state of the machine with that exact name, or null.
    MM_STATE* state_by_name(const QString& name, MM_ROLE_FSM* fsm) const;
    MM_ROLE_FSM* first_fsm(MM_OBJECT_TYPE* o_type) const;
    MM_ROLE_FSM* calculated_fsm(MM_OBJECT_TYPE* o_type) const;
    MM_OBJECT_TYPE* o_type_by_name(const QString& name) const;
};

class MAIN_EVH : public EVENT_DISPATCHER_SUBJECT, public WINDOW_KEEPER {
public:
    explicit MAIN_EVH(MM_DB* mm_db);
    ~MAIN_EVH();

    CREATE_EVH* create_evh = nullptr;
    RETRIEVE_EVH* retrieve_evh = nullptr;
    UPDATE_EVH* update_evh = nullptr;
    DELETE_EVH* delete_evh = nullptr;
    FSM_HANDLER_PORT* fsm_evh = nullptr;  // plugged in by the state-machine editor
    SUB_VIEW_MAKER_PORT* sub_view_maker = nullptr;  // plugged in by the diagram library
    MM_ERROR* error = nullptr;
    MM_DB* mm_db = nullptr;
    MAIN_WINDOW_PORT* main_w = nullptr;  // set through set_main_window
    // The undo history of the model database in use.
    COMMAND_HISTORY* history = nullptr;
    QObject* o_type_w = nullptr;  // an object-type property window; not used by the handler
    DIALOG_PORT* dialogs = nullptr;
    bool is_busy = false;
    bool idle_redraw_set = false;
    // The steps that commands share for a moment (see SHARED_STEPS).
    SHARED_STEPS shared_steps;
    // The steps that take back what the add commands running now have
    // changed, the innermost execution's last (see AA_ADD).
    std::vector<std::function<void()>> reverse_steps;
    // Where the rule tests of a command that restores a state of the model
    // report: nobody reads it (ATOMIC_COMMAND::rule_error).
    MM_ERROR unread_error{QString(), nullptr, QString()};

    // Tells the observers that the model database is replaced (while the
    // old one still exists), then points every sub-handler, the state-machine
    // handler and the history at the new one. The history is the new
    // database's, unmodified at its present position.
    void set_mm_db(MM_DB* db);
    // The main window that shows the history and the main view (null for
    // none); it is given the history's present captions and mark.
    void set_main_window(MAIN_WINDOW_PORT* window);

    // The notification followed by one queued redraw.
    void announce_add(MM_ELEMENT* e);
    void announce_delete(MM_ELEMENT* e);
    void announce_modify(MM_ELEMENT* e);
    // Queues one redraw of the main view for the next idle moment, however
    // many requests come before it runs.
    void request_idle_redraw();
    void redraw_on_idle();

    void set_busy();
    void set_not_busy();

    // The preferences of the main window (defaults when there is none).
    OPTIONS& options();

    // Input dialogs; each is modal to the given window.
    void ask_new_datatype(QObject* window);
    void ask_new_event(QObject* window);
    void ask_new_o_type(QObject* window);
    void ask_new_fsm(QObject* window, MM_OBJECT_TYPE* o_type);
    void ask_new_method(QObject* window, MM_EVENT* event, MM_OBJECT_TYPE* o_type);
    void ask_new_view(QObject* window);
    void ask_alias_name(QObject* window, MM_ACQUIRED_METHOD* method);
    void open_fsm_report(QObject* window, MM_ROLE_FSM* fsm);
    // The code-generation naming check, when the preference asks for it; a
    // refused name is shown and false returned.
    bool passes_naming_check(const QString& name);

private:
    std::unique_ptr<MM_ERROR> owned_error_;
    std::unique_ptr<COMMAND_HISTORY> owned_history_;
    std::unique_ptr<CREATE_EVH> owned_create_;
    std::unique_ptr<RETRIEVE_EVH> owned_retrieve_;
    std::unique_ptr<UPDATE_EVH> owned_update_;
    std::unique_ptr<DELETE_EVH> owned_delete_;
    std::unique_ptr<OPTIONS> fallback_options_;
};
