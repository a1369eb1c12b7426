// The calculated state machine of an object type: its machines combined into
// one that accepts the sequences of events the first machine drives and
// every other machine agrees with.
#pragma once

#include "editing/composed_state_list.h"
#include "model/mm_db.h"
#include "model/mm_error.h"
#include "settings/prj_cst.h"

#include <QString>

#include <vector>

class MAIN_EVH;

class CALCULATED_FSM_EVH : public PRJ_CST {
public:
    CALCULATED_FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh);

    MAIN_EVH* main_evh;
    MM_DB* mm_db;
    MM_ERROR* error;
    int return_code = 0;  // not used

    // Why the last calculation made nothing: a text for the user, or empty
    // when the editing engine refused a step (it has reported that itself).
    QString failure;

    // Replaces the object type's calculated machine by a new one named
    // "Calculated" with the states and transitions of the combination.
    // Null when nothing could be calculated or a step was refused; failure
    // tells why, and the steps done so far stay (the caller's group takes
    // them back).
    MM_ROLE_FSM* calculate(MM_OBJECT_TYPE* o);

    // The object type's first machine that is not a calculated one, combined
    // with each further such machine in turn; the machine itself when there
    // is one only, null (and failure set) when there is none or one lacks an
    // initial state.
    MM_ROLE_FSM* combine_machines(MM_OBJECT_TYPE* o);
    // The reachable pairs of states of A and B, from their initial states,
    // with the transitions between them: B follows A on every method that B
    // uses and stays where it is on the others.
    COMPOSED_STATE_LIST compose(MM_ROLE_FSM* a, MM_ROLE_FSM* b);
    // A machine outside the model with one state per pair, named by the ids
    // of the pair's states ("12,34"): initial when both are initial states,
    // final when both are final states.
    MM_ROLE_FSM* scratch_machine(const COMPOSED_STATE_LIST& list, MM_OBJECT_TYPE* o);
    // Every transition of the machine once, taken at its from-state.
    static std::vector<MM_TRANSITION*> machine_transitions(const MM_ROLE_FSM* m);
    static bool uses_method(const MM_METHOD* method, const std::vector<MM_TRANSITION*>& list);
    static MM_STATE* target_state(const std::vector<MM_TRANSITION*>& list, const MM_METHOD* method,
                                  const MM_STATE* state);
    // Deletes the object type's calculated machine and adds the new one.
    MM_ROLE_FSM* create_calculated_fsm(MM_OBJECT_TYPE* o);
    bool copy_states(MM_ROLE_FSM* source, MM_ROLE_FSM* calc);
    bool copy_transitions(MM_ROLE_FSM* source, MM_ROLE_FSM* calc);

    // The machine of the object type flagged as calculated, or null.
    static MM_ROLE_FSM* calculated_fsm_of(const MM_OBJECT_TYPE* o);

    static QString no_initial_state_text(const MM_ROLE_FSM* m);
    static QString no_machine_text();
};
