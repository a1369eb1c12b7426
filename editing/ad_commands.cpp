#include "editing/ad_commands.h"

#include "editing/aa_commands.h"
#include "editing/at_tests.h"
#include "editing/cc_commands.h"
#include "editing/main_evh.h"

#include <vector>

namespace {

// Runs the add command A on the element, as a command of no history.
template <class A, class E>
void run_add(MAIN_EVH* main_evh, E* element) {
    A* add = COMMAND::make<A>(main_evh, element, false);
    add->restoring = true;
    add->execute();
}

// Takes the first occurrence of e out of the list; nothing when absent.
template <class L, class E>
void drop(L& list, E* e) {
    if (e) list.remove_first(e);
}

}  // namespace

// ---------------------------------------------------------------------------
// AD_DELETE

void AD_DELETE::do_execute() {
    if (mm_element) remove_from_model();
    if (!error->no_error())
        main_evh->notify_delete(error);
    else if (mm_element)
        main_evh->notify_delete(mm_element);
    main_evh->request_idle_redraw();
}

void AD_DELETE::do_undo() {
    undo_by_add();
}

QString AD_DELETE::description() const {
    if (!mm_element) return QStringLiteral("Delete ");
    return QStringLiteral("Delete ") + mm_element->type_name() + QLatin1Char(' ') + mm_element->name();
}

void AD_DELETE::remove_method(MM_METHOD* e) {
    drop(mm_db->method_list, e);
    if (MM_OBJECT_TYPE* o = e->in_o_type()) drop(o->method_list, e);
    if (MM_EVENT* ev = e->for_event()) drop(ev->methods, e);
    delete_default_transitions(e);
}

void AD_DELETE::delete_default_transitions(MM_METHOD* e) {
    // The deletions change the method's list itself.
    const std::vector<MM_TRANSITION*> transitions = e->transition_list.items();
    deleted_transitions_.clear();
    for (MM_TRANSITION* t : transitions) {
        const MM_STATE* from = t ? t->from_state : nullptr;
        if (from && from->role_fsm && from->role_fsm->is_default_fsm) {
            COMMAND::make<AD_TRANSITION>(main_evh, t, false)->execute();
            deleted_transitions_.push_back(t);
        }
    }
}

// ---------------------------------------------------------------------------
// States and state machines

void AD_STATE::remove_from_model() {
    MM_STATE* e = state();
    if (!e || !answer(AT_STATE(mm_db, rule_error(), e).delete_allowed())) return;
    if (e->role_fsm) drop(e->role_fsm->state_list, e);
}

void AD_STATE::undo_by_add() {
    run_add<AA_STATE>(main_evh, state());
}

void AD_FINAL_STATE::remove_from_model() {
    MM_FINAL_STATE* e = state();
    if (!e || !answer(AT_STATE(mm_db, rule_error(), e).delete_allowed())) return;
    if (e->role_fsm) drop(e->role_fsm->state_list, static_cast<MM_STATE*>(e));
}

void AD_FINAL_STATE::undo_by_add() {
    run_add<AA_FINAL_STATE>(main_evh, state());
}

void AD_INITIAL_STATE::remove_from_model() {
    MM_INITIAL_STATE* e = state();
    if (!e) return;
    AT_INITIAL_STATE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    if (e->role_fsm) drop(e->role_fsm->state_list, static_cast<MM_STATE*>(e));
}

void AD_INITIAL_STATE::undo_by_add() {
    run_add<AA_INITIAL_STATE>(main_evh, state());
}

void AD_ROLE_FSM::remove_from_model() {
    MM_ROLE_FSM* e = role_fsm();
    if (!e) return;
    if (e->o_type) drop(e->o_type->fsm_list, e);
    drop(mm_db->role_fsm_list, e);
}

void AD_ROLE_FSM::undo_by_add() {
    run_add<AA_ROLE_FSM>(main_evh, role_fsm());
}

void AD_TRANSITION::remove_from_model() {
    MM_TRANSITION* e = transition();
    if (!e) return;
    if (e->method) drop(e->method->transition_list, e);
    if (e->to_state) drop(e->to_state->transition_list, e);
    if (e->from_state) drop(e->from_state->transition_list, e);
}

void AD_TRANSITION::undo_by_add() {
    run_add<AA_TRANSITION>(main_evh, transition());
}

// ---------------------------------------------------------------------------
// Dependencies, inheritances, attributes, constraints and comments

void AD_DEPENDENCY::remove_from_model() {
    MM_DEPENDENCY* e = dependency();
    if (!e) return;
    AT_DEPENDENCY(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    drop(mm_db->dependency_list, e);
    if (e->master) drop(e->master->dependent_list, e);
    if (e->dependent) drop(e->dependent->master_list, e);
}

void AD_DEPENDENCY::undo_by_add() {
    run_add<AA_DEPENDENCY>(main_evh, dependency());
}

void AD_INHERITANCE::remove_from_model() {
    MM_INHERITANCE* e = inheritance();
    if (!e) return;
    AT_INHERITANCE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    drop(mm_db->inheritance_list, e);
    if (e->super_type) drop(e->super_type->sub_type_list, e);
    if (e->sub_type) drop(e->sub_type->super_type_list, e);
}

void AD_INHERITANCE::undo_by_add() {
    run_add<AA_INHERITANCE>(main_evh, inheritance());
}

void AD_ATTRIBUTE::remove_from_model() {
    MM_ATTRIBUTE* e = attribute();
    if (!e) return;
    AT_ATTRIBUTE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    drop(mm_db->attribute_list, e);
    if (e->datatype) drop(e->datatype->is_type_of, e);
    if (MM_ELEMENT_WITH_ATTRIBUTES* owner = e->owner()) owner->remove_attribute(e);
}

void AD_ATTRIBUTE::undo_by_add() {
    run_add<AA_ATTRIBUTE>(main_evh, attribute());
}

void AD_CONSTRAINT::remove_from_model() {
    MM_CONSTRAINT* e = constraint();
    if (!e) return;
    AT_CONSTRAINT test(mm_db, rule_error(), e);
    drop(mm_db->constraint_list, e);
    if (auto* constrained = mm_as<MM_CONSTRAINABLE_ELEMENT>(e->mm_element)) drop(constrained->has_constraints, e);
    if (auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(e)) {
        for (MM_ACQUIRED_METHOD* m : mpc->method_list)
            if (m) m->clear_constraint();
    }
}

void AD_CONSTRAINT::undo_by_add() {
    run_add<AA_CONSTRAINT>(main_evh, constraint());
}

void AD_COMMENT::remove_from_model() {
    MM_COMMENT* e = comment();
    if (!e) return;
    AT_COMMENT(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    drop(mm_db->comment_list, e);
}

void AD_COMMENT::undo_by_add() {
    run_add<AA_COMMENT>(main_evh, comment());
}

// ---------------------------------------------------------------------------
// Datatypes, object types and events

void AD_DATATYPE::remove_from_model() {
    MM_DATATYPE* e = datatype();
    if (!e || !answer(AT_DATATYPE(mm_db, rule_error(), e).delete_allowed())) return;
    drop(mm_db->datatype_list, e);
}

void AD_DATATYPE::undo_by_add() {
    run_add<AA_DATATYPE>(main_evh, datatype());
}

void AD_O_TYPE::remove_from_model() {
    MM_OBJECT_TYPE* e = o_type();
    if (!e) return;
    AT_O_TYPE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    drop(mm_db->o_type_list, e);
    drop(mm_db->datatype_list, static_cast<MM_DATATYPE*>(e));
}

void AD_O_TYPE::undo_by_add() {
    run_add<AA_O_TYPE>(main_evh, o_type());
}

void AD_EVENT::remove_from_model() {
    MM_EVENT* e = event();
    if (!e || !answer(AT_EVENT(mm_db, rule_error(), e).delete_allowed())) return;
    drop(mm_db->event_list, e);
}

void AD_EVENT::undo_by_add() {
    run_add<AA_EVENT>(main_evh, event());
}

void AD_SPECIALISATION::remove_from_model() {
    MM_SPECIALISATION* e = specialisation();
    if (!e) return;
    AT_SPECIALISATION(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    drop(mm_db->event_list, static_cast<MM_EVENT*>(e));
    if (e->event) drop(e->event->specialisations, e);
}

void AD_SPECIALISATION::undo_by_add() {
    run_add<AA_SPECIALISATION>(main_evh, specialisation());
}

void AD_ALIAS::remove_from_model() {
    MM_ALIAS* e = alias();
    if (!e) return;
    if (e->event) drop(e->event->aliases, e);
    drop(mm_db->event_list, static_cast<MM_EVENT*>(e));
}

void AD_ALIAS::undo_by_add() {
    run_add<AA_ALIAS>(main_evh, alias());
}

// ---------------------------------------------------------------------------
// Methods

bool AD_METHOD::delete_allowed(MM_METHOD* e) {
    if (e->computed) return false;
    AT_METHOD(mm_db, rule_error(), e).check_delete();
    return error->no_error();
}

void AD_OWNED_METHOD::remove_from_model() {
    MM_OWNED_METHOD* e = owned_method();
    if (!e || !delete_allowed(e)) return;
    if (MM_EVENT* ev = e->for_event()) drop(ev->owned_methods, e);
    remove_method(e);
}

void AD_OWNED_METHOD::undo_by_add() {
    restore_method<AA_OWNED_METHOD>(owned_method());
}

void AD_SPECIALISED_METHOD::remove_from_model() {
    MM_SPECIALISED_METHOD* e = specialised_method();
    if (!e || !delete_allowed(e)) return;
    // Only a reference that still names this method is cleared.
    if (e->inherited_method && e->inherited_method->specialised_method == e)
        e->inherited_method->clear_specialised_method();
    if (MM_SPECIALISATION* s = e->specialisation(); s && s->specialised_method == e) s->remove_specialised_method();
    remove_method(e);
}

void AD_SPECIALISED_METHOD::undo_by_add() {
    restore_method<AA_SPECIALISED_METHOD>(specialised_method());
}

void AD_ACQUIRED_METHOD::remove_from_model() {
    MM_ACQUIRED_METHOD* e = acquired_method();
    if (!e || !delete_allowed(e)) return;
    if (e->via_method) drop(e->via_method->acquired_methods, e);
    if (e->via_dependency) drop(e->via_dependency->acquired_methods, e);
    // The method keeps its constraint, so that its re-addition puts it back
    // into the constraint's list.
    if (e->constraint) drop(e->constraint->method_list, e);
    remove_method(e);
}

void AD_ACQUIRED_METHOD::undo_by_add() {
    restore_method<AA_ACQUIRED_METHOD>(acquired_method());
}

void AD_INHERITED_METHOD::remove_from_model() {
    MM_INHERITED_METHOD* e = inherited_method();
    if (!e || !delete_allowed(e)) return;
    if (e->via_method) drop(e->via_method->inherited_methods, e);
    if (e->via_inheritance) drop(e->via_inheritance->inherited_methods, e);
    remove_method(e);
}

void AD_INHERITED_METHOD::undo_by_add() {
    restore_method<AA_INHERITED_METHOD>(inherited_method());
}

void AD_ALIASED_METHOD::remove_from_model() {
    MM_ALIASED_METHOD* e = aliased_method();
    if (!e || !delete_allowed(e)) return;
    if (e->acquired_method && e->acquired_method->aliased_method == e) e->acquired_method->clear_aliased_method();
    if (MM_ALIAS* a = e->alias()) drop(a->aliased_methods, e);
    remove_method(e);
}

void AD_ALIASED_METHOD::undo_by_add() {
    restore_method<AA_ALIASED_METHOD>(aliased_method());
}

// ---------------------------------------------------------------------------
// DELETE_OBJECT_EVENT

DELETE_OBJECT_EVENT::DELETE_OBJECT_EVENT(MAIN_EVH* main_evh_, MM_ELEMENT* element, bool is_new)
    : main_evh(main_evh_) {
    set_mm_element(element);
    set_mm_db(main_evh_ ? main_evh_->mm_db : nullptr);
    set_error(main_evh_ ? main_evh_->error : nullptr);
    set_g_new(is_new);
}

void DELETE_OBJECT_EVENT::execute() {
    if (!main_evh || !mm_element) return;
    const QString kind = mm_element->type_name();
    if (kind == QLatin1String("OBJECT-TYPE")) {
        if (auto* o = mm_as<MM_OBJECT_TYPE>(mm_element)) COMMAND::make<CC_DEL_O_TYPE>(main_evh, o)->execute();
        return;
    }
    const QHash<QString, AD_DELETE*> table = delete_commands();
    if (AD_DELETE* command = table.value(kind, nullptr)) command->execute();
}

QHash<QString, AD_DELETE*> DELETE_OBJECT_EVENT::delete_commands() const {
    QHash<QString, AD_DELETE*> table;
    if (!main_evh) return table;
    MM_ELEMENT* e = mm_element;
    table.insert(QStringLiteral("ATTRIBUTE"), COMMAND::make<AD_ATTRIBUTE>(main_evh, mm_as<MM_ATTRIBUTE>(e), g_new));
    AD_DELETE* datatype = COMMAND::make<AD_DATATYPE>(main_evh, mm_as<MM_DATATYPE>(e), g_new);
    table.insert(QStringLiteral("DATATYPE"), datatype);
    table.insert(QStringLiteral("PRIMITIVE DATATYPE"), datatype);
    table.insert(QStringLiteral("DEPENDENCY"), COMMAND::make<AD_DEPENDENCY>(main_evh, mm_as<MM_DEPENDENCY>(e), g_new));
    table.insert(QStringLiteral("COMMENT"), COMMAND::make<AD_COMMENT>(main_evh, mm_as<MM_COMMENT>(e), g_new));
    table.insert(QStringLiteral("EVENT"), COMMAND::make<AD_EVENT>(main_evh, mm_as<MM_EVENT>(e), g_new));
    table.insert(QStringLiteral("INHERITANCE"),
                 COMMAND::make<AD_INHERITANCE>(main_evh, mm_as<MM_INHERITANCE>(e), g_new));
    table.insert(QStringLiteral("OWNED METHOD"),
                 COMMAND::make<AD_OWNED_METHOD>(main_evh, mm_as<MM_OWNED_METHOD>(e), g_new));
    table.insert(QStringLiteral("ACQUIRED METHOD"),
                 COMMAND::make<AD_ACQUIRED_METHOD>(main_evh, mm_as<MM_ACQUIRED_METHOD>(e), g_new));
    table.insert(QStringLiteral("INHERITED METHOD"),
                 COMMAND::make<AD_INHERITED_METHOD>(main_evh, mm_as<MM_INHERITED_METHOD>(e), g_new));
    table.insert(QStringLiteral("SPECIALISED METHOD"),
                 COMMAND::make<AD_SPECIALISED_METHOD>(main_evh, mm_as<MM_SPECIALISED_METHOD>(e), g_new));
    table.insert(QStringLiteral("ALIASED METHOD"),
                 COMMAND::make<AD_ALIASED_METHOD>(main_evh, mm_as<MM_ALIASED_METHOD>(e), g_new));
    table.insert(QStringLiteral("SPECIALISATION"),
                 COMMAND::make<AD_SPECIALISATION>(main_evh, mm_as<MM_SPECIALISATION>(e), g_new));
    table.insert(QStringLiteral("ALIAS"), COMMAND::make<AD_ALIAS>(main_evh, mm_as<MM_ALIAS>(e), g_new));
    table.insert(QStringLiteral("STATE"), COMMAND::make<AD_STATE>(main_evh, mm_as<MM_STATE>(e), g_new));
    table.insert(QStringLiteral("FINAL-STATE"),
                 COMMAND::make<AD_FINAL_STATE>(main_evh, mm_as<MM_FINAL_STATE>(e), g_new));
    table.insert(QStringLiteral("INITIAL-STATE"),
                 COMMAND::make<AD_INITIAL_STATE>(main_evh, mm_as<MM_INITIAL_STATE>(e), g_new));
    table.insert(QStringLiteral("ROLE-FSM"), COMMAND::make<AD_ROLE_FSM>(main_evh, mm_as<MM_ROLE_FSM>(e), g_new));
    table.insert(QStringLiteral("TRANSITION"),
                 COMMAND::make<AD_TRANSITION>(main_evh, mm_as<MM_TRANSITION>(e), g_new));
    table.insert(QStringLiteral("CONSTRAINT"),
                 COMMAND::make<AD_CONSTRAINT>(main_evh, mm_as<MM_CONSTRAINT>(e), g_new));
    return table;
}
