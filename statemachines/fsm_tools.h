#pragma once

// The tools of the state-machine view: states, initial and final states,
// transitions, deletion, and the pen that selects and arranges. Tools change
// the model only through dialogs or the editing engine; the figures follow
// through the draw notifications. Every tool does nothing while no machine
// is shown.

#include "statemachines/fsm_da.h"
#include "diagrams/tool.h"
#include "editing/ports.h"
#include "statemachines/figures/fsm_db.h"

#include <QString>

#include <functional>

class QMenu;

// Base of the state-machine tools: the shown machine and the hit tests.
class FSM_TOOL : public TOOL_OF<FSM_DA>, public COLOR_CST {
public:
    using TOOL_OF<FSM_DA>::TOOL_OF;

    FSM_DB* fsm_db() const;
    FSM_ROLE* current_fsm_role() const;
    MM_OBJECT_TYPE* current_o_type() const;
    // Every transition figure of the shown machine, state by state; a figure
    // between two states comes twice.
    FSM_TRANSITION_LIST all_transitions() const;
    // The first figure containing the point, or null.
    FSM_STATE* state_at(QPoint p) const;
    FSM_TRANSITION* transition_at(QPoint p) const;
    FSM_NAME_BOX* name_box_at(QPoint p) const;

protected:
    QObject* window() const;
    void open_dialog(ELEMENT_DIALOG kind, MM_ELEMENT* first, MM_ELEMENT* second = nullptr) const;
    void mark_modified() const;
};

// Adds a state where the user clicks, named in the "Give name state" dialog.
class FSM_STATE_TOOL : public FSM_TOOL {
public:
    using FSM_TOOL::FSM_TOOL;
    void on_left_release() override;
    virtual void ask_state_name();
};

class FSM_FINAL_STATE_TOOL : public FSM_STATE_TOOL {
public:
    using FSM_STATE_TOOL::FSM_STATE_TOOL;
    void ask_state_name() override;
};

// Adds the initial state "initial" at once; the engine refuses a second one.
class FSM_INITIAL_STATE_TOOL : public FSM_STATE_TOOL {
public:
    using FSM_STATE_TOOL::FSM_STATE_TOOL;
    MAIN_EVH* main_evh = nullptr;
    void on_left_release() override;
};

// Drag from a state to a state (the same one for a self-loop); the methods
// of the new transitions are chosen in a dialog given the two states.
class FSM_TRANSITION_TOOL : public FSM_TOOL {
public:
    using FSM_TOOL::FSM_TOOL;
    FSM_STATE* from_state = nullptr;
    FSM_STATE* to_state = nullptr;
    QPoint from_state_coord;
    void on_left_press() override;
    void on_left_drag() override;
    void on_left_release() override;
};

// Deletes the state, or after a question the transitions, under the press.
class FSM_DELETE_TOOL : public FSM_TOOL {
public:
    using FSM_TOOL::FSM_TOOL;
    FSM_STATE* selected_state = nullptr;
    FSM_TRANSITION* selected_transition = nullptr;
    FSM_NAME_BOX* selected_name_box = nullptr;
    void on_left_press() override;
    void on_left_drag() override;
    void on_left_release() override;

    static QString delete_transition_question() {
        return QStringLiteral("Are you sure you want to delete this transition?");
    }
};

// Selects, drags states, labels and inner control points, rubber-band
// selection and group moves, and the "Modify" popup.
class FSM_PEN_TOOL : public FSM_TOOL {
public:
    using FSM_TOOL::FSM_TOOL;

    FSM_STATE* selected_state = nullptr;
    FSM_TRANSITION* selected_transition = nullptr;
    FSM_NAME_BOX* selected_name_box = nullptr;
    FSM_TRANSITION* the_selected_transition = nullptr;
    bool multiple_selection_on = false;
    bool draw_rect = false;
    bool moved = false;
    bool bezier_selected = false;
    bool bezier_moving = false;
    bool bezier_moved = false;

    void on_left_press() override { press(); }
    void on_right_press() override { press(); }
    void on_left_release() override { release(); }
    void on_right_release() override;
    void on_left_drag() override { drag(); }

    void press();
    void drag();
    void release();
    int select_in_rubber_band();
    // A menu "Popup" with the one item "Modify"; the caller owns it.
    QMenu* build_popup();
    void modify_state();
    void modify_transition();
    // Where the popup opens: the press point at the area's zoom, in pixels.
    QPoint popup_position() const { return da->zoomed(last_coord); }

    static QString both_inaccessible_text() { return QStringLiteral("State is backward and forward inaccessible"); }
    static QString backward_inaccessible_text() { return QStringLiteral("State is backward inaccessible"); }
    static QString forward_inaccessible_text() { return QStringLiteral("State is forward inaccessible"); }

    // Shows the menu; tests replace it to inspect the menu instead.
    std::function<void(QMenu&, QPoint)> show_popup;
};

// Makes the state-machine tools for the drawing area, and carries the status
// line of the window they report to.
class FSM_TOOLS : public FSM_TOOL_FACTORY {
public:
    std::unique_ptr<TOOL> make_tool(int code, FSM_DA* area) override;
    // The window's status label; the pen empties it and explains red states.
    std::function<void(const QString&)> set_status_text;
};

// The "Delete Finite State Machine" action: deletes the shown machine, or
// says "No state machines available".
void fsm_delete_shown_machine(FSM_DA& area);
