/*
 * Runs the minimisation and the calculation of a machine as single undo steps. Each switches the
 * drawing off, opens a command group, lets the analysers do the work, then closes the group or
 * undoes it and redraws. Calculation calls minimisation inside its own group, so both the groups
 * and the drawing pauses must nest.
 */
#include "statemachines/fsm_evh.h"

#include "diagrams/draw_area.h"
#include "editing/cc_commands.h"
#include "editing/main_evh.h"

namespace {

const QString& error_title() {
    static const QString text = QStringLiteral("Error");
    return text;
}

}  // namespace

FSM_EVH::FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh) : main_evh(main_evh), mm_db(mm_db), error(error) {
    owned_check_ = std::make_unique<CHECK_FSM_EVH>(mm_db, error, main_evh);
    check_fsm_evh = owned_check_.get();
    owned_calculated_ = std::make_unique<CALCULATED_FSM_EVH>(mm_db, error, main_evh);
    calculated_fsm_evh = owned_calculated_.get();
}

FSM_EVH::~FSM_EVH() = default;

const QString& FSM_EVH::cannot_minimize_text() {
    static const QString text = QStringLiteral(
        "This FSM can not be minimized: it needs an initial state, a final state and an ordinary state,\n"
        "each with a transition.");
    return text;
}

const QString& FSM_EVH::no_final_reachable_text() {
    static const QString text =
        QStringLiteral("This FSM can not be minimized: no final state can be reached from its initial state.");
    return text;
}

QString FSM_EVH::non_deterministic_text(const MM_STATE* state, const MM_EVENT* event) {
    return QStringLiteral("This FSM can not be minimized: it is not deterministic in state ") +
           (state ? state->name() : QString()) + QStringLiteral(" for event ") + (event ? event->name() : QString()) +
           QLatin1Char('.');
}

// The analysers hold their own database pointers, so all three change together. The command groups
// use main_evh->mm_db instead, which is not set here.
void FSM_EVH::set_mm_db(MM_DB* db) {
    mm_db = db;
    check_fsm_evh->mm_db = db;
    calculated_fsm_evh->mm_db = db;
}

void FSM_EVH::set_layout_port(FSM_LAYOUT_PORT* port) { check_fsm_evh->layout_port = port; }

void FSM_EVH::check_fsm(MM_ROLE_FSM* fsm) { check_fsm_evh->check_accessibility(fsm); }

// Each group of the initial partition needs at least one state with a transition. Three groups of
// which one has none give 2 against 3, so false; an empty group fails in the same way.
bool FSM_EVH::can_minimize(MM_ROLE_FSM* fsm) {
    if (!fsm) return false;
    const FSM_PARTITION p = check_fsm_evh->initial_partition(fsm);
    int with_transitions = 0;
    for (const FSM_GROUP& g : p) {
        for (MM_STATE* s : g) {
            if (!s->transition_list.is_empty()) {
                ++with_transitions;
                break;
            }
        }
    }
    return with_transitions == static_cast<int>(p.size());
}

void FSM_EVH::tell(const QString& text) {
    if (main_evh->dialogs) main_evh->dialogs->show_error(nullptr, error_title(), text);
}

// Returns the earlier setting so that pauses can nest: in a calculation the inner pause returns
// true, the inner resume leaves drawing off, and only the outer resume switches it on again.
bool FSM_EVH::pause_drawing() {
    if (!drawing_area) return false;
    const bool was_disabled = drawing_area->drawing_disabled;
    drawing_area->drawing_disabled = true;
    return was_disabled;
}

void FSM_EVH::resume_drawing(bool was_disabled) {
    if (!drawing_area) return;
    if (!was_disabled) drawing_area->drawing_disabled = false;
    drawing_area->redraw();
}

CC_CASCADE* FSM_EVH::open_group() {
    auto* group = COMMAND::make<CC_CASCADE>(main_evh);
    group->execute();  // no member yet: runs and records nothing
    // From here until the group is closed or abandoned, its own list is the one entered for
    // commands.
    main_evh->mm_db->enter_command_list(group->commands);
    return group;
}

void FSM_EVH::close_group(CC_CASCADE* group) { CC_CASCADE::end(main_evh, group); }

void FSM_EVH::abandon_group(CC_CASCADE* group) {
    MM_DB* db = main_evh->mm_db;
    // The list is popped only while it is the active one; otherwise the pop would take off some
    // other list.
    if (db->active_command_list == group->commands) db->pop_command_list();
    group->undo();
    // The undo and redo entries are refreshed only when the outermost list is active again; inside
    // another group the history is not settled yet.
    if (main_evh->main_w && db->active_command_list == db->command_list) main_evh->main_w->update_undo_redo_entries(db);
}

bool FSM_EVH::minimize_in_group(MM_ROLE_FSM* fsm) {
    bool taken = false;
    const bool done = check_fsm_evh->minimize_reachable(fsm, QStringLiteral("Minimize FSM ") + fsm->name(), taken);
    // When taken is set, the engine call has handled the whole job and its result stands.
    // Otherwise the steps below run one by one, and the error object is asked after each deletion
    // because a refused step must stop the rest.
    if (taken) return done;
    check_fsm_evh->delete_forward_unreachable(fsm);
    if (!error->no_error()) return false;
    check_fsm_evh->delete_backward_unreachable(fsm);
    if (!error->no_error()) return false;
    return check_fsm_evh->minimize(fsm);
}

void FSM_EVH::minimize_fsm(MM_ROLE_FSM* fsm) { minimize(fsm, true); }

// All the refusals come before the group is opened, so a machine left as it is adds nothing to the
// history and needs no undo.
void FSM_EVH::minimize(MM_ROLE_FSM* fsm, bool tell_reasons) {
    if (!fsm) return;
    if (!can_minimize(fsm)) {
        if (tell_reasons) tell(cannot_minimize_text());
        return;
    }
    // Must run before the test below, which reads the backward_accessible mark of the start state.
    check_fsm_evh->check_accessibility(fsm);
    // Deleting the states that reach no final state would empty the machine.
    const MM_STATE* start = CHECK_FSM_EVH::start_state(fsm);
    if (!start || !start->backward_accessible) {
        if (tell_reasons) tell(no_final_reachable_text());
        return;
    }
    // Keeping one transition per event would drop the others.
    const CHECK_FSM_EVH::NON_DETERMINISM conflict = CHECK_FSM_EVH::find_non_determinism(fsm);
    if (conflict.state) {
        if (tell_reasons) tell(non_deterministic_text(conflict.state, conflict.event));
        return;
    }
    const bool was_disabled = pause_drawing();
    CC_CASCADE* group = open_group();
    if (minimize_in_group(fsm))
        close_group(group);
    else
        abandon_group(group);  // the engine has shown why
    resume_drawing(was_disabled);
    main_evh->request_idle_redraw();
}

void FSM_EVH::calculate_fsm(MM_OBJECT_TYPE* o_type) {
    if (!o_type) return;
    const bool was_disabled = pause_drawing();
    CC_CASCADE* group = open_group();
    // Called inside the group and before calculate, so it is given the calculated machine as it
    // stood beforehand.
    check_fsm_evh->remember_machine(CALCULATED_FSM_EVH::calculated_fsm_of(o_type), o_type,
                                    QStringLiteral("Calculated FSM ") + o_type->name());
    MM_ROLE_FSM* calc = calculated_fsm_evh->calculate(o_type);
    if (!calc) {
        // The reason is copied before the undo and told only after drawing has resumed.
        const QString why = calculated_fsm_evh->failure;
        abandon_group(group);
        resume_drawing(was_disabled);
        if (!why.isEmpty()) tell(why);
        main_evh->request_idle_redraw();
        return;
    }
    // A calculated machine that cannot be minimised stays as calculated.
    minimize(calc, false);
    // The minimisation has ended its own inner group by now. If it refused or was undone, the
    // calculation is still kept, so this group is closed either way.
    close_group(group);
    resume_drawing(was_disabled);
    main_evh->request_idle_redraw();
}
