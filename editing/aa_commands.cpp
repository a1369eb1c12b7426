#include "editing/aa_commands.h"

#include "editing/ad_commands.h"
#include "editing/at_tests.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"

#include <algorithm>

namespace {

// Runs the delete command D on the element, as a command of no history.
template <class D, class E>
void run_delete(MAIN_EVH* main_evh, E* element) {
    D* remove = COMMAND::make<D>(main_evh, element, false);
    remove->restoring = true;
    remove->execute();
}

}  // namespace

// ---------------------------------------------------------------------------
// AA_ADD

void AA_ADD::do_execute() {
    start_record();
    if (mm_element) add_to_model();
    start_record();
    if (!error->no_error())
        main_evh->notify_add(error);
    else if (mm_element)
        main_evh->notify_add(mm_element);
    main_evh->request_idle_redraw();
}

void AA_ADD::do_undo() {
    undo_by_delete();
}

QString AA_ADD::description() const {
    if (!mm_element) return QStringLiteral("Add ");
    return QStringLiteral("Add ") + mm_element->type_name() + QLatin1Char(' ') + mm_element->name();
}

void AA_ADD::take_back() {
    while (!taken_back_by_.empty()) {
        auto step = std::move(taken_back_by_.back());
        taken_back_by_.pop_back();
        step();
    }
}

// ---------------------------------------------------------------------------
// States and state machines

void AA_STATE::add_to_model() {
    MM_STATE* e = state();
    if (!e || !answer(AT_STATE(mm_db, rule_error(), e).add_allowed())) return;
    if (e->role_fsm) append(e->role_fsm->state_list, e);
}

void AA_STATE::undo_by_delete() {
    run_delete<AD_STATE>(main_evh, state());
}

void AA_FINAL_STATE::add_to_model() {
    MM_FINAL_STATE* e = state();
    if (!e || !answer(AT_STATE(mm_db, rule_error(), e).add_allowed())) return;
    if (e->role_fsm) append(e->role_fsm->state_list, static_cast<MM_STATE*>(e));
}

void AA_FINAL_STATE::undo_by_delete() {
    run_delete<AD_FINAL_STATE>(main_evh, state());
}

void AA_INITIAL_STATE::add_to_model() {
    MM_INITIAL_STATE* e = state();
    if (!e) return;
    AT_INITIAL_STATE(mm_db, rule_error(), e).check_first_state();
    if (!error->no_error()) return;
    if (e->role_fsm) append(e->role_fsm->state_list, static_cast<MM_STATE*>(e));
}

void AA_INITIAL_STATE::undo_by_delete() {
    run_delete<AD_INITIAL_STATE>(main_evh, state());
}

void AA_ROLE_FSM::add_to_model() {
    MM_ROLE_FSM* e = role_fsm();
    if (!e) return;
    AT_ROLE_FSM(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    if (e->o_type) append(e->o_type->fsm_list, e);
    append(mm_db->role_fsm_list, e);
}

void AA_ROLE_FSM::undo_by_delete() {
    run_delete<AD_ROLE_FSM>(main_evh, role_fsm());
}

void AA_TRANSITION::add_to_model() {
    MM_TRANSITION* e = transition();
    if (!e) return;
    AT_TRANSITION(mm_db, rule_error(), e).check_states();
    if (!error->no_error()) return;
    if (e->from_state) append(e->from_state->transition_list, e);
    // A transition from a state to itself is in that state's list once.
    if (e->to_state && e->to_state != e->from_state) append(e->to_state->transition_list, e);
    if (e->method) append(e->method->transition_list, e);
}

void AA_TRANSITION::undo_by_delete() {
    run_delete<AD_TRANSITION>(main_evh, transition());
}

// ---------------------------------------------------------------------------
// Dependencies, inheritances, attributes, constraints and comments

void AA_DEPENDENCY::add_to_model() {
    MM_DEPENDENCY* e = dependency();
    if (!e) return;
    if (!answer(AT_DEPENDENCY(mm_db, rule_error(), e).add_allowed())) return;
    append(mm_db->dependency_list, e);
    if (e->master) append(e->master->dependent_list, e);
    if (e->dependent) append(e->dependent->master_list, e);
}

void AA_DEPENDENCY::undo_by_delete() {
    run_delete<AD_DEPENDENCY>(main_evh, dependency());
}

void AA_INHERITANCE::add_to_model() {
    MM_INHERITANCE* e = inheritance();
    if (!e) return;
    AT_INHERITANCE test(mm_db, rule_error(), e);
    test.check_single_inheritance();
    test.check_loops();
    if (!error->no_error()) return;
    append(mm_db->inheritance_list, e);
    if (e->super_type) append(e->super_type->sub_type_list, e);
    if (e->sub_type) append(e->sub_type->super_type_list, e);
}

void AA_INHERITANCE::undo_by_delete() {
    run_delete<AD_INHERITANCE>(main_evh, inheritance());
}

void AA_ATTRIBUTE::add_to_model() {
    MM_ATTRIBUTE* e = attribute();
    if (!e) return;
    AT_ATTRIBUTE(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    append(mm_db->attribute_list, e);
    if (e->datatype) append(e->datatype->is_type_of, e);
    // The owner files the attribute in its own list (an alias in its
    // event's), so the test looks at the list the owner reports.
    if (MM_ELEMENT_WITH_ATTRIBUTES* owner = e->owner(); owner && !owner->attribute_list().has(e)) {
        owner->add_attribute(e);
        remember([owner, e] { owner->remove_attribute(e); });
    }
}

void AA_ATTRIBUTE::undo_by_delete() {
    run_delete<AD_ATTRIBUTE>(main_evh, attribute());
}

void AA_CONSTRAINT::add_to_model() {
    MM_CONSTRAINT* e = constraint();
    if (!e) return;
    AT_CONSTRAINT test(mm_db, rule_error(), e);
    append(mm_db->constraint_list, e);
    if (auto* constrained = mm_as<MM_CONSTRAINABLE_ELEMENT>(e->mm_element))
        append(constrained->has_constraints, e);
    if (auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(e)) {
        for (MM_ACQUIRED_METHOD* m : mpc->method_list)
            if (m) assign(m->constraint, mpc);
    }
}

void AA_CONSTRAINT::undo_by_delete() {
    run_delete<AD_CONSTRAINT>(main_evh, constraint());
}

void AA_COMMENT::add_to_model() {
    MM_COMMENT* e = comment();
    if (!e) return;
    AT_COMMENT(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    append(mm_db->comment_list, e);
}

void AA_COMMENT::undo_by_delete() {
    run_delete<AD_COMMENT>(main_evh, comment());
}

// ---------------------------------------------------------------------------
// Datatypes and object types

void AA_DATATYPE::add_to_model() {
    MM_DATATYPE* e = datatype();
    if (!e || !answer(AT_DATATYPE(mm_db, rule_error(), e).add_allowed())) return;
    append(mm_db->datatype_list, e);
}

void AA_DATATYPE::undo_by_delete() {
    run_delete<AD_DATATYPE>(main_evh, datatype());
}

void AA_O_TYPE::add_to_model() {
    MM_OBJECT_TYPE* e = o_type();
    if (!e) return;
    AT_O_TYPE(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    append(mm_db->o_type_list, e);
    append(mm_db->datatype_list, static_cast<MM_DATATYPE*>(e));
}

void AA_O_TYPE::undo_by_delete() {
    run_delete<AD_O_TYPE>(main_evh, o_type());
}

// ---------------------------------------------------------------------------
// Events

void AA_EVENT::add_to_model() {
    MM_EVENT* e = event();
    if (!e || !answer(AT_EVENT(mm_db, rule_error(), e).add_allowed())) return;
    append(mm_db->event_list, e);
}

void AA_EVENT::undo_by_delete() {
    run_delete<AD_EVENT>(main_evh, event());
}

void AA_SPECIALISATION::add_to_model() {
    MM_SPECIALISATION* e = specialisation();
    if (!e || !answer(AT_SPECIALISATION(mm_db, rule_error(), e).add_allowed())) return;
    append(mm_db->event_list, static_cast<MM_EVENT*>(e));
    if (e->event) append(e->event->specialisations, e);
}

void AA_SPECIALISATION::undo_by_delete() {
    run_delete<AD_SPECIALISATION>(main_evh, specialisation());
}

void AA_ALIAS::add_to_model() {
    MM_ALIAS* e = alias();
    if (!e) return;
    AT_ALIAS(mm_db, rule_error(), e).check_name(e->name());
    if (!error->no_error()) return;
    append(mm_db->event_list, static_cast<MM_EVENT*>(e));
    if (e->event) append(e->event->aliases, e);
}

void AA_ALIAS::undo_by_delete() {
    run_delete<AD_ALIAS>(main_evh, alias());
}

// ---------------------------------------------------------------------------
// Methods

void AA_METHOD::register_method(MM_METHOD* e) {
    const bool entered = append(mm_db->method_list, e);
    if (MM_OBJECT_TYPE* o = e->in_o_type()) append(o->method_list, e);
    if (MM_EVENT* ev = e->for_event()) append(ev->methods, e);
    // A method that was in the model already has had its default transition.
    if (!entered) return;
    if (restoring || ran_before_) {
        // Undo of a deletion, or a redo: the same transitions come back.
        const std::vector<MM_TRANSITION*>& back = restoring ? restore_ : default_transitions_;
        for (MM_TRANSITION* t : back) {
            if (!t || e->transition_list.has(t)) continue;
            COMMAND::make<AA_TRANSITION>(main_evh, t, false)->execute();
            if (!error->no_error()) break;
        }
        if (restoring) default_transitions_ = restore_;
    } else {
        const std::vector<MM_TRANSITION*> before = e->transition_list.items();
        main_evh->create_evh->add_default_transition(e);
        for (MM_TRANSITION* t : e->transition_list)
            if (std::find(before.begin(), before.end(), t) == before.end()) default_transitions_.push_back(t);
    }
    ran_before_ = true;
    if (!error->no_error()) take_back();
}

void AA_METHOD::add_computed(MM_METHOD* e) {
    if (!mm_db->computed_method_list) mm_db->reset_computed_method_list();
    append(*mm_db->computed_method_list, e);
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
    test.check_unique();
    test.check_event_ownership();
    if (!error->no_error()) return;
    if (MM_EVENT* ev = e->for_event()) append(ev->owned_methods, e);
    register_method(e);
}

void AA_OWNED_METHOD::undo_by_delete() {
    run_delete<AD_OWNED_METHOD>(main_evh, owned_method());
}

void AA_ACQUIRED_METHOD::add_to_model() {
    MM_ACQUIRED_METHOD* e = acquired_method();
    if (!e) return;
    AT_ACQUIRED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    test.check_unique();
    if (!error->no_error()) return;
    if (e->via_method) append(e->via_method->acquired_methods, e);
    if (e->via_dependency) append(e->via_dependency->acquired_methods, e);
    // The deletion took the method out of its constraint's list; it goes
    // back there with the method.
    if (e->constraint) append(e->constraint->method_list, e);
    register_method(e);
}

void AA_ACQUIRED_METHOD::undo_by_delete() {
    run_delete<AD_ACQUIRED_METHOD>(main_evh, acquired_method());
}

void AA_ALIASED_METHOD::add_to_model() {
    MM_ALIASED_METHOD* e = aliased_method();
    if (!e) return;
    AT_ALIASED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    if (MM_ALIAS* a = e->alias()) append(a->aliased_methods, e);
    if (e->acquired_method) assign(e->acquired_method->aliased_method, e);
    register_method(e);
}

void AA_ALIASED_METHOD::undo_by_delete() {
    run_delete<AD_ALIASED_METHOD>(main_evh, aliased_method());
}

void AA_SPECIALISED_METHOD::add_to_model() {
    MM_SPECIALISED_METHOD* e = specialised_method();
    if (!e) return;
    AT_SPECIALISED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    test.check_inheritance();
    if (!error->no_error()) return;
    if (MM_SPECIALISATION* s = e->specialisation()) assign(s->specialised_method, e);
    if (e->inherited_method) assign(e->inherited_method->specialised_method, e);
    register_method(e);
}

void AA_SPECIALISED_METHOD::undo_by_delete() {
    run_delete<AD_SPECIALISED_METHOD>(main_evh, specialised_method());
}

void AA_INHERITED_METHOD::add_to_model() {
    MM_INHERITED_METHOD* e = inherited_method();
    if (!e) return;
    AT_INHERITED_METHOD test(mm_db, rule_error(), e);
    if (e->computed) {
        add_computed(e);
        return;
    }
    if (e->via_method) append(e->via_method->inherited_methods, e);
    if (e->via_inheritance) append(e->via_inheritance->inherited_methods, e);
    register_method(e);
}

void AA_INHERITED_METHOD::undo_by_delete() {
    run_delete<AD_INHERITED_METHOD>(main_evh, inherited_method());
}
