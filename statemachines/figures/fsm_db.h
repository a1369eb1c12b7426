#pragma once

// The figure model of the state-machine diagram of one view: one figure
// group per state machine of the model, which machine the window shows, and
// where the next new state goes.

#include "diagrams/figures/figure_order.h"
#include "diagrams/figures/label_clearance.h"
#include "model/mm_element_sets.h"
#include "model/mm_elements.h"
#include "statemachines/figures/fsm_state.h"
#include "statemachines/figures/fsm_transition.h"

#include <QPoint>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What the state list of a machine files its figures under besides the
// figure: the state each shows and that state's id, as they were when the
// figure entered the list (a figure keeps its state, an element its id).
struct FSM_STATE_KEYS {
    FIGURE_POINTER_INDEX<MM_STATE> by_state;
    FIGURE_ID_INDEX by_id;

    void file(FSM_STATE* figure, FIGURE_ORDER::NODE n);
    void unfile(FIGURE_ORDER::NODE n);
    void clear();

private:
    struct FILED {
        const MM_STATE* state = nullptr;
        int id = 0;
    };
    std::vector<FILED> filed_;  // by node
};

// The state figures of a machine, and the label boxes of its transition
// figures: a long list keeps the index of its entries (INDEXED_FIGURE_LIST)
// through every change, whoever makes it. The labels leave from anywhere in
// their list when many states go at once, and their list closes up later.
class FSM_ROLE_STATE_LIST : public INDEXED_FIGURE_LIST<FSM_STATE_LIST, FSM_STATE, FSM_STATE_KEYS> {};
class FSM_ROLE_LABEL_LIST : public CLOSED_LATER_FIGURE_LIST<FSM_NAME_BOX_LIST, FSM_NAME_BOX> {};

// The figures of one state machine.
class FSM_ROLE {
public:
    // The role's lists hold runs of changes back while the window of the
    // machine's model database is open, or the window given (that of the
    // figure model, for its runs outside the model's window; not owned, and
    // it outlives the role).
    explicit FSM_ROLE(MM_ROLE_FSM* machine, CURSOR_LIST_BATCH* own_window = nullptr) : mm_element(machine) {
        state_list.wait_in(machine, own_window);
        name_list.wait_in(machine, own_window);
    }
    FSM_ROLE(const FSM_ROLE&) = delete;
    FSM_ROLE& operator=(const FSM_ROLE&) = delete;

    MM_ROLE_FSM* mm_element = nullptr;
    FSM_ROLE_STATE_LIST state_list;
    FSM_ROLE_LABEL_LIST name_list;  // the label boxes of its transition figures
    FSM_STATE* selected_state = nullptr;
    // What the placing of its labels keeps from one search for a clear place
    // to the next.
    LABEL_CLEARANCE_OFFSETS label_search;

    void set_selected_state(FSM_STATE* s) { selected_state = s; }
    void unselect_all();
    // Selects the states whose centres lie in the rectangle (bounds
    // inclusive); the number of states selected.
    int select_in_rectangle(int left, int top, int right, int bottom);
    // Moves the selected states by (dx, dy).
    void move_selection(int dx, int dy);

    // Every transition figure of the machine: each state's transition_list
    // in state_list order, so a figure between two states comes twice.
    FSM_TRANSITION_LIST all_transitions() const;

    // The role owns its figures, also those dropped from its lists, so that
    // a tool or window still pointing at one never dangles.
    FSM_STATE* own(std::unique_ptr<FSM_STATE> figure);
    FSM_TRANSITION* own(std::unique_ptr<FSM_TRANSITION> figure);
    // How many state and transition figures the role owns, listed or not.
    std::size_t owned_figures() const { return figures_.size() + transitions_.size(); }

    // Puts the figure into state_list at the position (from 1; 0 for the
    // end), or takes its first occurrence out.
    void list_state(FSM_STATE* figure, int position = 0);
    void unlist_state(FSM_STATE* figure);
    // The last figure of state_list that shows the state, or null.
    FSM_STATE* last_figure_of(const MM_STATE* state) const;
    // The first figure of state_list whose state has the id, or null.
    FSM_STATE* first_figure_with_id(int id) const;
    // The position of the figure's first occurrence in state_list (from 1),
    // 0 when absent.
    int figure_index(const FSM_STATE* figure) const { return state_list.place_of(figure); }

    // Puts the label box into name_list at the position (from 1; 0 for the
    // end), or takes its first occurrence out; and the position of its
    // first occurrence (0 when absent).
    void list_label(FSM_NAME_BOX* box, int position = 0);
    void unlist_label(const FSM_NAME_BOX* box);
    int label_index(const FSM_NAME_BOX* box) const { return name_list.place_of(box); }

private:
    std::vector<std::unique_ptr<FSM_STATE>> figures_;
    std::vector<std::unique_ptr<FSM_TRANSITION>> transitions_;
};

// The positions of a view's state-machine figures, by model element.
struct FSM_LAYOUT {
    std::map<const MM_STATE*, QPoint> states;
    // By (from state, to state).
    std::map<std::pair<const MM_STATE*, const MM_STATE*>, FSM_TRANSITION_SHAPE> transitions;
    bool operator==(const FSM_LAYOUT&) const = default;
};

class FSM_DB_PORT;
class FSM_LAYOUT_PORT;
class FSM_DB_AREA_PORT;
class FSM_DB_LAYOUT_PORT;

class FSM_DB {
public:
    FSM_DB();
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

    // True while Undo or Redo runs (the window that shows the figures
    // supplies it); without it every change counts as a new edit.
    std::function<bool()> history_stepping;

    // A machine of the current object type is shown when none is; while the
    // history steps, also when a machine of its object type is shown.
    void add_fsm_role(MM_ROLE_FSM* machine);
    // A removed machine is no longer shown. When Undo or Redo took it away,
    // a machine that is still there takes its place (see show_remaining).
    void remove_fsm_role(MM_ROLE_FSM* machine);
    // Shows another machine of the object type (its default machine first),
    // else the first machine of the view, with its object type; nothing
    // when the view has none.
    void show_remaining(const MM_OBJECT_TYPE* o_type);
    void add_state(MM_STATE* state);
    void add_initial_state(MM_INITIAL_STATE* state);
    void add_final_state(MM_FINAL_STATE* state);
    void remove_state(MM_STATE* state);
    // The transition joins the figure of its state pair, made when missing.
    void add_transition(MM_TRANSITION* t);
    // While held (the holds nest), a transition that joins or leaves a figure
    // leaves its label where it is; the last release places the label of
    // each figure so changed once. For a batch of changes such as reading a
    // whole model, where a figure of many transitions would measure and
    // place its label again for every one.
    void hold_label_placement() { ++label_holds_; }
    void release_label_placement();
    // The figure's label has been put in its place (from a file's layout):
    // the release of a hold leaves it there.
    void label_put_in_place(FSM_TRANSITION* figure) { labels_due_.erase(figure); }
    // The transition leaves its figure; an emptied figure goes.
    void remove_transition(MM_TRANSITION* t);
    // Its label at the end of the role's labels, or at the given place.
    FSM_TRANSITION* create_transition_figure(FSM_STATE* from, FSM_STATE* to, FSM_ROLE* role,
                                             const FSM_TRANSITION_SHAPE* shape = nullptr, int label_place = 0);
    void remove_transition_figure(FSM_TRANSITION* figure);
    // The state's figure that holds the transition, or null.
    static FSM_TRANSITION* transition_figure(const MM_TRANSITION* t, const FSM_STATE* state);
    // The figure of a transition in its machine's role, or null.
    FSM_TRANSITION* transition_figure(const MM_TRANSITION* t) const;

    // Makes the figures show exactly these machines, in this order, with
    // the states and transitions the model gives them now: what left the
    // view or the model goes (remembered, as for Undo, should it come
    // back), what is new comes. Every figure that stays is left as it is,
    // with its place, its curve and its label; the machine shown stays
    // unless it left.
    void show_machines(const std::vector<MM_ROLE_FSM*>& machines);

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
    // Every machine's figures, or those of one machine.
    FSM_LAYOUT capture_layout(const MM_ROLE_FSM* only = nullptr) const;
    // Puts the figures that the layout names where it says, then lays their
    // roles out again. Figures it does not name stay.
    void apply_layout(const FSM_LAYOUT& layout);

    // What the drawing area and the minimisation ask of this model.
    FSM_DB_PORT* area_port();
    FSM_LAYOUT_PORT* layout_port();

private:
    template <class FIGURE>
    FSM_STATE* add_state_figure(MM_STATE* state);
    // With the place of its label in the role's labels when known (else 0).
    void remove_transition_figure(FSM_TRANSITION* figure, int label_place);

    // Where a figure stood when its element left the model, so that Undo and
    // Redo put it back where it was: the very figure comes back when its
    // role still shows the machine.
    struct DROPPED_STATE {
        QPoint center;
        int index = 0;  // position in the role's state_list
        FSM_STATE* figure = nullptr;
        const FSM_ROLE* role = nullptr;
    };
    MM_POINTER_MAP<MM_STATE, DROPPED_STATE> dropped_states_;
    // A figure that went with its last transition is kept as it stood, its
    // curve and label untouched, to come back whole.
    struct DROPPED_TRANSITION {
        QPoint label;  // of the figure before the transition left
        FSM_TRANSITION* figure = nullptr;  // when the figure went with it
        int from_index = 0, to_index = 0, label_index = 0;  // places in the lists
        int in_figure = 0;  // 1-based place among the figure's transitions
    };
    MM_POINTER_MAP<MM_TRANSITION, DROPPED_TRANSITION> dropped_transitions_;
    // Places the figure's label now, or when the placement is held, later.
    void place_label(FSM_TRANSITION* figure);
    int label_holds_ = 0;
    // Figures whose label waits for the release; only compared, never
    // followed, since a figure may go meanwhile.
    std::unordered_set<const FSM_TRANSITION*> labels_due_;
    // The window the roles' lists hold runs of changes back in while the
    // figure model changes them outside the model's window (show_machines).
    CURSOR_LIST_BATCH list_window_;
    std::vector<std::unique_ptr<FSM_ROLE>> roles_;  // also the dropped ones
    // The roles of fsm_role_list by machine, kept by adding and removing;
    // trusted while the list holds as many roles as they do.
    std::unordered_map<const MM_ROLE_FSM*, std::vector<FSM_ROLE*>> listed_;
    std::size_t listed_count_ = 0;
    std::unique_ptr<FSM_DB_AREA_PORT> area_port_;
    std::unique_ptr<FSM_DB_LAYOUT_PORT> layout_port_;
};

// Holds the label placement of a figure model (when there is one) for its
// lifetime.
class FSM_LABEL_PLACEMENT_HOLD {
public:
    explicit FSM_LABEL_PLACEMENT_HOLD(FSM_DB* fsm_db) : fsm_db_(fsm_db) {
        if (fsm_db_) fsm_db_->hold_label_placement();
    }
    ~FSM_LABEL_PLACEMENT_HOLD() {
        if (fsm_db_) fsm_db_->release_label_placement();
    }
    FSM_LABEL_PLACEMENT_HOLD(const FSM_LABEL_PLACEMENT_HOLD&) = delete;
    FSM_LABEL_PLACEMENT_HOLD& operator=(const FSM_LABEL_PLACEMENT_HOLD&) = delete;

private:
    FSM_DB* fsm_db_;
};
