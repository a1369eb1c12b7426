// The analyses of one state machine: reachability marks, the conflict flag
// of transitions, the events a machine does not use, and the steps of its
// minimisation.
#pragma once

#include "editing/bulk_commands.h"
#include "editing/element_marks.h"
#include "model/mm_db.h"
#include "model/mm_error.h"
#include "statemachines/analysis/minimise.h"

#include <QString>

#include <memory>

#include <vector>

class MAIN_EVH;
class CHECK_FSM_GRAPH;

// A state of a machine and the states it is partitioned with.
using FSM_GROUP = std::vector<MM_STATE*>;
using FSM_PARTITION = std::vector<FSM_GROUP>;

// A plain copy of a transition, never entered in the model.
struct FSM_TRANSITION_COPY {
    MM_STATE* from_state = nullptr;
    MM_STATE* to_state = nullptr;
    MM_METHOD* method = nullptr;
};

class CHECK_FSM_EVH {
public:
    CHECK_FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh);
    ~CHECK_FSM_EVH();
    CHECK_FSM_EVH(const CHECK_FSM_EVH&) = delete;
    CHECK_FSM_EVH& operator=(const CHECK_FSM_EVH&) = delete;

    MAIN_EVH* main_evh;
    MM_DB* mm_db;
    MM_ERROR* error;
    bool is_minimized = false;  // not used
    // The main view's figures; the grid layout is skipped while none is plugged in.
    FSM_LAYOUT_PORT* layout_port = nullptr;

    // ---- Checks --------------------------------------------------------
    // Clears and sets the reachability marks of every state, the conflict
    // flag of every transition and the machine's list of unused events.
    void check_accessibility(MM_ROLE_FSM* m);
    // Marks from the machine's last initial state; nothing without one.
    void mark_forward_from_initial(MM_ROLE_FSM* m);
    // Marks the state and every state reachable from it.
    void mark_forward(MM_STATE* s);
    void mark_backward_from_finals(MM_ROLE_FSM* m);
    // Marks the state and every state from which it can be reached.
    void mark_backward(MM_STATE* s);
    void mark_non_determinism(MM_ROLE_FSM* m);
    // A transition leaving s is flagged true exactly when no other
    // transition leaving s has the same method.
    void mark_state_non_determinism(MM_STATE* s);
    // A line break and the event name for each method of the object type
    // that no transition of the machine uses, in method-list order.
    void compute_not_used_events(MM_ROLE_FSM* m);

    // The machine's last initial state, or null.
    static MM_STATE* start_state(const MM_ROLE_FSM* m);

    // ---- Minimisation --------------------------------------------------
    // Deletes (through the editing engine, without a question) every state
    // whose forward (backward) mark is false, last state first.
    void delete_forward_unreachable(MM_ROLE_FSM* m);
    void delete_backward_unreachable(MM_ROLE_FSM* m);

    // A state that is reachable from the initial state and from which a
    // final state can be reached, with two outgoing transitions for one
    // event to two such states, and that event; nulls when there is none.
    // Uses the reachability marks as they stand.
    struct NON_DETERMINISM {
        MM_STATE* state = nullptr;
        MM_EVENT* event = nullptr;
    };
    static NON_DETERMINISM find_non_determinism(const MM_ROLE_FSM* m);

    // The step of remember_machine (without an object type), the deletions
    // of delete_forward_unreachable and delete_backward_unreachable and then
    // minimize, with the three deletions of states taken as one step (the
    // same deletions in the same order): the partition is found, before any
    // state goes, on the states that both marks keep and their transitions
    // into such states. taken is false, and nothing but the remembering
    // step has run, when the deletion handler would not take every state in
    // one step.
    bool minimize_reachable(MM_ROLE_FSM* m, const QString& caption, bool& taken);

    // The minimisation proper: partition, new states "S" followed by the
    // group number, grid layout, transitions between the new states. The
    // machine must be deterministic. False when the editing engine refused
    // a step (error holds the reason; the steps done so far stay).
    bool minimize(MM_ROLE_FSM* m);

    FSM_PARTITION initial_partition(MM_ROLE_FSM* m);
    // The methods of the transitions leaving the group's states, each once.
    std::vector<MM_METHOD*> group_methods(const FSM_GROUP& g);
    // The complete refinement (see fsm_minimal_partition); sets groupid.
    FSM_PARTITION& refine_partition(FSM_PARTITION& p);
    // The transitions of each group: those of its first state, then, for
    // each method that no earlier transition of the group carries to the
    // same group, the first such transition of its other states (their
    // events lead where the first state's do, their methods may differ).
    std::vector<FSM_TRANSITION_COPY> representative_transitions(const FSM_PARTITION& p);
    // The same without the transitions into states marked as going; the
    // second form fills out in place of what it held.
    std::vector<FSM_TRANSITION_COPY> representative_transitions(const FSM_PARTITION& p,
                                                                const ELEMENT_MARKS<MM_STATE>* going);
    void representative_transitions(const FSM_PARTITION& p, const ELEMENT_MARKS<MM_STATE>* going,
                                    std::vector<FSM_TRANSITION_COPY>& out);
    std::vector<MM_STATE*> representatives(const FSM_PARTITION& p);
    // Deletes every state of the machine and adds one per representative.
    bool create_minimized_states(MM_ROLE_FSM* m, const std::vector<MM_STATE*>& reps);
    // Adds one state per representative to the machine.
    bool add_group_states(MM_ROLE_FSM* m, const std::vector<MM_STATE*>& reps);
    // The grid positions of the machine's states, and their placing in the
    // main view through the layout port.
    static std::vector<FSM_STATE_PLACE> grid_places(const MM_ROLE_FSM* m);
    void layout_minimized_states(MM_ROLE_FSM* m);
    // One transition per copy, between the new states of the copy's groups,
    // unless the from-state already has a transition with the copy's method
    // to that state.
    bool add_minimized_transitions(MM_ROLE_FSM* m, const std::vector<FSM_TRANSITION_COPY>& copies);

    // Runs, in the open command group, the step that puts the machine (if
    // any) back exactly as it is now when the group is undone: the order of
    // its states and transitions in their lists and its figures; with an
    // object type also the order of its machines. The step's caption names
    // the group in the history.
    void remember_machine(MM_ROLE_FSM* m, MM_OBJECT_TYPE* o, const QString& caption);

    // The name of the state made for a group.
    static QString group_state_name(int groupid);

private:
    bool delete_states(MM_ROLE_FSM* m, bool forward);
    // The last machine checked, as numbers (see check_accessibility).
    std::unique_ptr<CHECK_FSM_GRAPH> graph_;
    // Room for the transitions of a minimisation's groups, kept from one
    // minimisation to the next (like the gathering of the check), so that
    // minimising again does not ask for fresh memory for them.
    std::vector<FSM_TRANSITION_COPY> copies_;
    // The same for the plan of the new transitions and its chains.
    std::vector<BULK_ADD_TRANSITIONS::PLANNED> plan_room_;
    std::vector<int> plan_next_;
};
