/*
 * Runs one add from rule test to notification, and reverses it by running the delete command of
 * the same kind. do_execute opens a record of reversal steps, lets the kind's add_to_model test
 * the element and enter it into its lists, then tells the observers of either the element or the
 * error. The steps lie in one list on the handler that nested executions share, so an execution
 * may touch only those above its own mark. Methods add a further stage: register_method also makes
 * or brings back their transitions, and takes the whole add back when that is refused.
 */
#include "editing/aa_commands.h"

#include "editing/ad_commands.h"
#include "editing/at_tests.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"

#include "model/mm_relations.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// AA_ADD

void AA_ADD::do_execute() {
    // The mark must be taken before add_to_model, because bringing back a method's transitions
    // runs further adds on the same step list.
    start_record();
    if (mm_element) add_to_model();
    // The record serves only the execution that made it: its room goes back
    // too, or every command of a large model would keep it for its lifetime.
    end_record();
    // The positions belong to the deletion that called put_back, so the pointer must not outlive
    // this run; a later execution falls back on first_positions_ or the list ends.
    restore_positions_ = nullptr;
    // A refusal is seen only through error, as add_to_model returns nothing.
    if (!error->no_error())
        main_evh->notify_add(error);
    else if (mm_element)
        main_evh->notify_add(mm_element);
    main_evh->request_idle_redraw();
}

void AA_ADD::do_undo() { undo_by_delete(); }

QString AA_ADD::description() const {
    if (!mm_element) return QStringLiteral("Add ");
    return QStringLiteral("Add ") + mm_element->type_name() + QLatin1Char(' ') + mm_element->name();
}

// Positions count from 1, and 0 means the element was not in that list. A remembered place is
// capped at one past the last element: place 5 in a list that now holds 2 becomes 3.
void AA_ADD::enter_lists(MM_ELEMENT* e) {
    const std::vector<MM_RELATION>& relations = mm_relations_of(e);
    const std::size_t n = relations.size();
    // The positions are used only when there is one for each relation of the element, since both
    // are read with the same index.
    const bool from_deletion = restoring && restore_positions_ && restore_positions_->size() == n;
    const LIST_PLACES* wanted = from_deletion ? restore_positions_ : placed_ ? &first_positions_ : nullptr;
    // Only a first run keeps where it put the element.
    const bool first_run = !placed_ && !restoring && wanted == nullptr;
    if (first_run) first_positions_.assign_zeros(n);
    auto enter = [&](std::size_t i) {
        // A list the deletion did not find the element in stays without it.
        if (from_deletion && (*restore_positions_)[i] == 0) return;
        MM_LIST* list = relations[i].list_of(e, mm_db);
        // A list that already holds the element is passed over without a reversal step, so
        // take_back leaves that older entry alone. On a first run its recorded position stays 0,
        // which a redo reads as "at the end".
        if (!list || list->contains_element(e)) return;
        const int end = list->element_count() + 1;
        const int at = wanted && (*wanted)[i] > 0 ? std::min((*wanted)[i], end) : end;
        list->insert_element_at(at, e);
        if (first_run) first_positions_[i] = at;
        remember([list, e] { list->remove_element(e); });
    };
    // A deletion left the lists in table order, so they take the element
    // back last first; a first run or a redo enters them in table order.
    if (from_deletion) {
        // The index is unsigned, so it is tested before it is lowered: n = 3 visits 2, 1, 0, and n
        // = 0 visits nothing.
        for (std::size_t i = n; i-- > 0;) enter(i);
    } else {
        for (std::size_t i = 0; i < n; ++i) enter(i);
    }
    if (first_run) placed_ = true;
}

std::vector<std::function<void()>>& AA_ADD::running_steps() const { return main_evh->reverse_steps; }

// With a mark of 2 and five steps, the steps at indexes 4, 3 and 2 run in that order, and the two
// of the surrounding execution stay. A step is moved out and popped before it runs, so the shared
// list no longer holds it during the call.
void AA_ADD::take_back() {
    std::vector<std::function<void()>>& steps = running_steps();
    while (steps.size() > record_mark_) {
        auto step = std::move(steps.back());
        steps.pop_back();
        step();
    }
}

// After take_back nothing is left above the mark and this does nothing. Erasing keeps the vector's
// capacity for the next execution.
void AA_ADD::end_record() {
    std::vector<std::function<void()>>& steps = running_steps();
    if (steps.size() > record_mark_)
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(record_mark_), steps.end());
}

// ---------------------------------------------------------------------------
// States and state machines

void AA_STATE::add_to_model() {
    MM_STATE* e = state();
    // Undoing a deletion skips the rule test, as the element was in the model before.
    if (!e || !(restoring || AT_STATE(mm_db, rule_error(), e).add_allowed())) return;
    enter_lists(e);
}

// run_reverse sets restoring on the delete command, so AD_STATE skips its own rule test as well.
void AA_STATE::undo_by_delete() { run_reverse<AD_STATE>(state()); }

void AA_FINAL_STATE::add_to_model() {
    MM_FINAL_STATE* e = state();
    if (!e || !(restoring || AT_STATE(mm_db, rule_error(), e).add_allowed())) return;
    enter_lists(e);
}

void AA_FINAL_STATE::undo_by_delete() { run_reverse<AD_FINAL_STATE>(state()); }

void AA_INITIAL_STATE::add_to_model() {
    MM_INITIAL_STATE* e = state();
    if (!e) return;
    // Unlike the test in AA_STATE, this one also runs when a deletion is undone, so putting the
    // state back can be refused.
    AT_INITIAL_STATE(mm_db, rule_error(), e).check_first_state();
    if (!error->no_error()) return;
    enter_lists(e);
}

void AA_INITIAL_STATE::undo_by_delete() { run_reverse<AD_INITIAL_STATE>(state()); }

void AA_ROLE_FSM::add_to_model() {
    MM_ROLE_FSM* e = role_fsm();
    if (!e) return;
    AT_ROLE_FSM(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    enter_lists(e);
}

void AA_ROLE_FSM::undo_by_delete() { run_reverse<AD_ROLE_FSM>(role_fsm()); }

void AA_TRANSITION::add_to_model() {
    MM_TRANSITION* e = transition();
    if (!e) return;
    AT_TRANSITION test(mm_db, rule_error(), e);
    test.check_machine();
    // A check runs only when the one before it left no error, so the first refusal is the one
    // reported.
    if (error->no_error()) test.check_method();
    if (error->no_error()) test.check_states();
    if (!error->no_error()) return;
    enter_lists(e);
}

void AA_TRANSITION::undo_by_delete() { run_reverse<AD_TRANSITION>(transition()); }

// ---------------------------------------------------------------------------
// Dependencies, inheritances, attributes, constraints and comments

void AA_DEPENDENCY::add_to_model() {
    MM_DEPENDENCY* e = dependency();
    if (!e) return;
    if (!(restoring || AT_DEPENDENCY(mm_db, rule_error(), e).add_allowed())) return;
    enter_lists(e);
}

void AA_DEPENDENCY::undo_by_delete() { run_reverse<AD_DEPENDENCY>(dependency()); }

void AA_INHERITANCE::add_to_model() {
    MM_INHERITANCE* e = inheritance();
    if (!e) return;
    AT_INHERITANCE test(mm_db, rule_error(), e);
    // Both checks run before error is looked at; the lists are entered only when neither left one.
    test.check_single_inheritance();
    test.check_loops();
    if (!error->no_error()) return;
    enter_lists(e);
}

void AA_INHERITANCE::undo_by_delete() { run_reverse<AD_INHERITANCE>(inheritance()); }

void AA_ATTRIBUTE::add_to_model() {
    MM_ATTRIBUTE* e = attribute();
    if (!e) return;
    AT_ATTRIBUTE(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    enter_lists(e);
}

void AA_ATTRIBUTE::undo_by_delete() { run_reverse<AD_ATTRIBUTE>(attribute()); }

void AA_CONSTRAINT::add_to_model() {
    MM_CONSTRAINT* e = constraint();
    if (!e) return;
    AT_CONSTRAINT test(mm_db, rule_error(), e);
    enter_lists(e);
    named_before_.clear();
    if (auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(e)) {
        // The former constraints are all noted before any is changed. In a single pass, a method
        // listed twice would have the new constraint noted as its former one.
        for (MM_ACQUIRED_METHOD* m : mpc->method_list)
            if (m) named_before_.emplace_back(m, m->constraint);
        for (MM_ACQUIRED_METHOD* m : mpc->method_list) {
            if (!m) continue;
            MM_MULTIPLE_PROPAGATION_CONSTRAINT* named = mpc;
            // A method found in restore_named_ gets the constraint noted there, even a null one;
            // the others name this constraint.
            if (restoring_named_)
                for (const auto& [method, before] : restore_named_)
                    if (method == m) named = before;
            assign(m->constraint, named);
        }
    }
    // The handed-over names serve one run. A later redo makes the listed methods name this
    // constraint again.
    restore_named_.clear();
    restoring_named_ = false;
}

// Written out instead of using run_reverse, because the delete needs named_before_ before it
// executes. Without an entry for a method, AD_CONSTRAINT would search the model for another
// constraint that lists it.
void AA_CONSTRAINT::undo_by_delete() {
    auto* remove = helper<AD_CONSTRAINT>(constraint());
    remove->restoring = true;
    remove->restore_named(named_before_);
    remove->execute();
    last_reverse_ = remove;
}

void AA_COMMENT::add_to_model() {
    MM_COMMENT* e = comment();
    if (!e) return;
    AT_COMMENT(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    enter_lists(e);
}

void AA_COMMENT::undo_by_delete() { run_reverse<AD_COMMENT>(comment()); }

// ---------------------------------------------------------------------------
// Datatypes and object types

void AA_DATATYPE::add_to_model() {
    MM_DATATYPE* e = datatype();
    if (!e || !(restoring || AT_DATATYPE(mm_db, rule_error(), e).add_allowed())) return;
    enter_lists(e);
}

void AA_DATATYPE::undo_by_delete() { run_reverse<AD_DATATYPE>(datatype()); }

void AA_O_TYPE::add_to_model() {
    MM_OBJECT_TYPE* e = o_type();
    if (!e) return;
    AT_O_TYPE(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    enter_lists(e);
}

// AD_O_TYPE runs its delete check even when restoring is set, unlike AD_DATATYPE, so this undo can
// be refused.
void AA_O_TYPE::undo_by_delete() { run_reverse<AD_O_TYPE>(o_type()); }

// ---------------------------------------------------------------------------
// Events

void AA_EVENT::add_to_model() {
    MM_EVENT* e = event();
    if (!e || !(restoring || AT_EVENT(mm_db, rule_error(), e).add_allowed())) return;
    enter_lists(e);
}

void AA_EVENT::undo_by_delete() { run_reverse<AD_EVENT>(event()); }

void AA_SPECIALISATION::add_to_model() {
    MM_SPECIALISATION* e = specialisation();
    if (!e || !(restoring || AT_SPECIALISATION(mm_db, rule_error(), e).add_allowed())) return;
    enter_lists(e);
}

void AA_SPECIALISATION::undo_by_delete() { run_reverse<AD_SPECIALISATION>(specialisation()); }

void AA_ALIAS::add_to_model() {
    MM_ALIAS* e = alias();
    if (!e) return;
    AT_ALIAS(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    enter_lists(e);
}

void AA_ALIAS::undo_by_delete() { run_reverse<AD_ALIAS>(alias()); }

// ---------------------------------------------------------------------------
// Methods

void AA_METHOD::register_method(MM_METHOD* e) {
    // Must be read before enter_lists, which puts the method into its lists and would hide whether
    // it was new.
    const bool entered = !mm_db->method_list.has(e);
    enter_lists(e);
    // A method that was in the model already has had its default transition.
    if (!entered) return;
    if (restoring || ran_before_) {
        // Undo of a deletion, or a redo: the transitions the deletion (or the
        // undo of this add) took away come back where they were, last first.
        static const std::vector<AD_TRANSITION*> none;
        // An undone deletion supplies its own transition deletions through restore_; a redo takes
        // them from the delete command that undid this add. The empty list is static so that the
        // reference stays valid when there is neither.
        const std::vector<AD_TRANSITION*>& back = restoring       ? (restore_ ? *restore_ : none)
                                                  : last_reverse_ ? last_reverse_->transition_deletions()
                                                                  : none;
        // Each deletion noted its position after the earlier ones had gone. Transitions t1, t2, t3
        // deleted in turn were each at place 1; putting back t3, t2, then t1 at place 1 gives t1,
        // t2, t3 again, while the forward order would turn them round.
        for (auto it = back.rbegin(); it != back.rend(); ++it) {
            AD_TRANSITION* deletion = *it;
            if (!deletion || !deletion->transition() || e->transition_list.has(deletion->transition())) continue;
            deletion->undo();
            // AA_TRANSITION tests its rules on this path too, so a transition may be refused; the
            // rest are then not tried.
            if (!error->no_error()) break;
        }
    } else {
        main_evh->create_evh->add_default_transition(e);
    }
    ran_before_ = true;
    // The record also holds the references that the aliased and specialised adds set before
    // calling here, so they are reset along with the list entries. This must happen before
    // do_execute drops the record.
    if (!error->no_error()) take_back();
}

void AA_METHOD::add_computed(MM_METHOD* e) {
    if (!mm_db->computed_method_list) mm_db->reset_computed_method_list();
    LINKED_LIST_MM_METHOD* computed = mm_db->computed_method_list;
    // Only an entry made by this run gets a reversal step; a method already listed is still
    // announced.
    if (!computed->has(e)) {
        computed->extend(e);
        remember([computed, e] { computed->remove_first(e); });
    }
    main_evh->announce_add(e);
}

void AA_OWNED_METHOD::add_to_model() {
    MM_OWNED_METHOD* e = owned_method();
    if (!e) return;
    AT_OWNED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    // A deleted method coming back skips both tests, but an error that already stands still stops
    // it below.
    if (!restoring) {
        test.check_unique();
        test.check_event_ownership();
    }
    if (!error->no_error()) return;
    register_method(e);
}

// The delete also takes out the transitions that start in a default state machine and keeps their
// deletions, which register_method reads through last_reverse_ on a redo.
void AA_OWNED_METHOD::undo_by_delete() { run_reverse<AD_OWNED_METHOD>(owned_method()); }

void AA_ACQUIRED_METHOD::add_to_model() {
    MM_ACQUIRED_METHOD* e = acquired_method();
    if (!e) return;
    AT_ACQUIRED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    if (!restoring) test.check_unique();
    if (!error->no_error()) return;
    // The deletion took the method out of its constraint's list; it goes
    // back there with the method.
    register_method(e);
}

void AA_ACQUIRED_METHOD::undo_by_delete() { run_reverse<AD_ACQUIRED_METHOD>(acquired_method()); }

void AA_ALIASED_METHOD::add_to_model() {
    MM_ALIASED_METHOD* e = aliased_method();
    if (!e) return;
    AT_ALIASED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    // Set before register_method, so that a refused default transition also gives the acquired
    // method its former alias back.
    if (e->acquired_method) assign(e->acquired_method->aliased_method, e);
    register_method(e);
}

void AA_ALIASED_METHOD::undo_by_delete() { run_reverse<AD_ALIASED_METHOD>(aliased_method()); }

void AA_SPECIALISED_METHOD::add_to_model() {
    MM_SPECIALISED_METHOD* e = specialised_method();
    if (!e) return;
    AT_SPECIALISED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    // The test comes before the two references are set, so a refusal here leaves both as they
    // were.
    if (!(restoring || test.add_allowed())) return;
    if (MM_SPECIALISATION* s = e->specialisation()) assign(s->specialised_method, e);
    if (e->inherited_method) assign(e->inherited_method->specialised_method, e);
    register_method(e);
}

void AA_SPECIALISED_METHOD::undo_by_delete() { run_reverse<AD_SPECIALISED_METHOD>(specialised_method()); }

void AA_INHERITED_METHOD::add_to_model() {
    MM_INHERITED_METHOD* e = inherited_method();
    if (!e) return;
    AT_INHERITED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    // No rule test and no back-reference here: only the default transition can refuse this add.
    register_method(e);
}

void AA_INHERITED_METHOD::undo_by_delete() { run_reverse<AD_INHERITED_METHOD>(inherited_method()); }
