#pragma once

// The figure model of the state-machine diagram of one view: one figure
// group per state machine of the model, which machine the window shows, and
// where the next new state goes.

#include "model/mm_elements.h"
#include "statemachines/fsm_state.h"

#include <QPoint>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The figures of one state machine.
class FSM_ROLE {
public:
    explicit FSM_ROLE(MM_ROLE_FSM* machine) : mm_element(machine) {}

    MM_ROLE_FSM* mm_element = nullptr;
    FSM_STATE_LIST state_list;
    FSM_STATE* selected_state = nullptr;

    void set_selected_state(FSM_STATE* s) { selected_state = s; }
    void unselect_all();
    // Selects the states whose centres lie in the rectangle (bounds
    // inclusive); the number of states selected.
    int select_in_rectangle(int left, int top, int right, int bottom);
    // Moves the selected states by (dx, dy).
    void move_selection(int dx, int dy);

    // The role owns its state figures, also those dropped from state_list,
    // so that a tool or window still pointing at one never dangles.
    FSM_STATE* own(std::unique_ptr<FSM_STATE> figure);

private:
    std::vector<std::unique_ptr<FSM_STATE>> figures_;
};

// The positions of a view's state-machine figures, by model element.
struct FSM_LAYOUT {
    std::map<const MM_STATE*, QPoint> states;
    bool operator==(const FSM_LAYOUT&) const = default;
};

class FSM_DB {
public:
    FSM_DB() = default;
    FSM_DB(const FSM_DB&) = delete;
    FSM_DB& operator=(const FSM_DB&) = delete;
    ~FSM_DB();

    // Where the user last clicked with a state tool; the next new state goes
    // there while it is set. A copy of the click, never the canvas's own.
    std::optional<QPoint> last_clicked_coordinate;
    std::vector<FSM_ROLE*> fsm_role_list;  // in the order the machines were added
    MM_OBJECT_TYPE* current_o_type = nullptr;
    FSM_ROLE* current_fsm_role = nullptr;
    int last_x_position = 0;

    // The last role drawing that very machine, or null.
    FSM_ROLE* fsm_role_by_mm_element(const MM_ROLE_FSM* machine) const;
    // The last figure of the role drawing that state, or null.
    FSM_STATE* state_by_mm_element(const MM_STATE* state, const FSM_ROLE* role) const;
    // The figure of a state in its own machine's role, or null.
    FSM_STATE* state_figure(const MM_STATE* state) const;

    void select_fsm_role(const MM_ROLE_FSM* machine) { current_fsm_role = fsm_role_by_mm_element(machine); }
    void set_current_fsm_role(FSM_ROLE* role) { current_fsm_role = role; }
    void set_current_o_type(MM_OBJECT_TYPE* o_type) { current_o_type = o_type; }
    void set_last_clicked_coordinate(std::optional<QPoint> c) { last_clicked_coordinate = c; }

    // The place of the next new state: the click while one is set, else the
    // next place in the row at y = 150. The row advances on every call.
    QPoint next_state_position();

    void add_fsm_role(MM_ROLE_FSM* machine);
    // A removed machine is no longer shown.
    void remove_fsm_role(MM_ROLE_FSM* machine);
    void add_state(MM_STATE* state);
    void add_initial_state(MM_INITIAL_STATE* state);
    void add_final_state(MM_FINAL_STATE* state);
    void remove_state(MM_STATE* state);

    // The layout step and the drawing of the machine shown.
    void layout();
    void draw(CANVAS& canvas, int zoom_factor);
    // The layout step of one role, shown or not.
    static void layout_role(FSM_ROLE* role);

    // ---- Layout for the project file and the analyses ------------------
    // Puts a state's figure at the centre and lays its raster points and
    // line ends out again; false when the state has no figure.
    bool set_state_center(const MM_STATE* state, QPoint center);
    // Places the machine's states column by column: the state in column j,
    // row r (from 1) gets the centre (100 + 200 (j - 1), 100 + 200 (r - 1)).
    void layout_in_grid(const MM_ROLE_FSM* machine, const std::vector<std::vector<MM_STATE*>>& columns);
    FSM_LAYOUT capture_layout() const;

private:
    FSM_STATE* add_state_figure(MM_STATE* state, std::unique_ptr<FSM_STATE> figure);

    // Where a figure stood when its element left the model, so that Undo and
    // Redo put it back where it was.
    struct DROPPED_STATE {
        QPoint center;
        int index = 0;  // position in the role's state_list
    };
    std::unordered_map<const MM_STATE*, DROPPED_STATE> dropped_states_;
    std::vector<std::unique_ptr<FSM_ROLE>> roles_;  // also the dropped ones
};
