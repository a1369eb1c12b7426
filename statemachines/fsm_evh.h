// The state-machine handler of the main event handler: the checks of a
// machine, its minimisation and the calculated machine of an object type,
// each run through the editing engine as one step of the undo history.
#pragma once

#include "editing/ports.h"
#include "statemachines/analysis/calculated_fsm_evh.h"
#include "statemachines/analysis/check_fsm_evh.h"

#include <QString>

#include <memory>

class MAIN_EVH;
class CC_CASCADE;
class DRAW_AREA;

class FSM_EVH : public FSM_HANDLER_PORT {
public:
    FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh);
    ~FSM_EVH() override;

    MAIN_EVH* main_evh;
    MM_DB* mm_db;
    MM_ERROR* error;
    CHECK_FSM_EVH* check_fsm_evh = nullptr;
    CALCULATED_FSM_EVH* calculated_fsm_evh = nullptr;

    // The handler and its analysers work on the new model database.
    void set_mm_db(MM_DB* db) override;
    // The main view's state-machine figures, for the grid layout of a
    // minimised machine and for putting figures back on Undo.
    void set_layout_port(FSM_LAYOUT_PORT* port);
    // The drawing area of the state-machine window: its drawing is switched
    // off while a minimisation or calculation runs, and it is redrawn once
    // at the end. Null for none.
    void set_drawing_area(DRAW_AREA* area) { drawing_area = area; }
    DRAW_AREA* drawing_area = nullptr;

    // The checks of the machine, their findings left on its elements.
    void check_fsm(MM_ROLE_FSM* fsm) override;
    // True when the machine has an initial, a final and an ordinary state
    // and each of these three kinds has a state with a transition.
    bool can_minimize(MM_ROLE_FSM* fsm);
    // Deletes the states that cannot be reached or cannot reach a final
    // state and replaces the rest by the smallest machine that accepts the
    // same sequences of events, as one step of the history. A machine that
    // cannot be minimised is left as it is and the user is told why.
    void minimize_fsm(MM_ROLE_FSM* fsm) override;
    // Calculates the object type's machine "Calculated" and minimises it,
    // as one step of the history.
    void calculate_fsm(MM_OBJECT_TYPE* o_type) override;

    static const QString& cannot_minimize_text();
    static const QString& no_final_reachable_text();
    static QString non_deterministic_text(const MM_STATE* state, const MM_EVENT* event);

private:
    // A command group whatever the grouping preference says: the whole
    // operation is one step of the history.
    CC_CASCADE* open_group();
    void close_group(CC_CASCADE* group);
    // Takes back what the group holds and drops it from the history.
    void abandon_group(CC_CASCADE* group);
    void tell(const QString& text);
    // Switches the drawing area's drawing off, and back to what it was
    // (then redraws it).
    bool pause_drawing();
    void resume_drawing(bool was_disabled);
    // The minimisation inside an open group; false when the engine refused
    // a step.
    bool minimize_in_group(MM_ROLE_FSM* fsm);
    // minimize_fsm; the reasons for leaving the machine as it is are told
    // only when asked for.
    void minimize(MM_ROLE_FSM* fsm, bool tell_reasons);

    std::unique_ptr<CHECK_FSM_EVH> owned_check_;
    std::unique_ptr<CALCULATED_FSM_EVH> owned_calculated_;
};
