#include "editing/ad_commands.h"

#include "editing/aa_commands.h"
#include "editing/at_tests.h"
#include "editing/cc_commands.h"
#include "editing/main_evh.h"

#include "model/mm_relations.h"

#include <vector>


// ---------------------------------------------------------------------------
// AD_DELETE

namespace {

// The mark of a long list among the lists a deletion left (lists are
// aligned to their pointers, so the lowest bit of an address is free).
constexpr std::uintptr_t long_list_mark = 1;
// A list that held the element past this place is long: it keeps tables.
constexpr int long_list_place = 32;
// The bytes of a list object: every model list has the same members.
constexpr std::size_t list_span = sizeof(LINKED_LIST_MM<MM_METHOD>);
static_assert(alignof(LINKED_LIST_MM<MM_METHOD>) > long_list_mark);
// A group's Undo fetches four lines of each member ahead (COMPLEX_COMMAND).
static_assert(sizeof(AD_DELETE) <= 4 * 64);

}  // namespace

void AD_DELETE::do_execute() {
    if (mm_element) remove_from_model();
    if (!error->no_error())
        main_evh->notify_delete(error);
    else if (mm_element)
        main_evh->notify_delete(mm_element);
    main_evh->request_idle_redraw();
}

void AD_DELETE::do_undo() {
    // The transitions come back at the end of a method's undo, from
    // deletions not read since they ran: they are asked for now, while the
    // method goes back into its own lists.
    for (const AD_TRANSITION* deletion : deleted_transitions_) {
        deletion->fetch_for_undo();
        deletion->fetch_more_for_undo();
    }
    undo_by_add();
}

void AD_DELETE::fetch_for_undo() const {
    // An element of the model spans up to about eight lines of 64 bytes.
    if (const char* element = reinterpret_cast<const char*>(mm_element))
        for (int line = 0; line < 8; ++line) __builtin_prefetch(element + 64 * line);
    if (!deleted_transitions_.empty()) __builtin_prefetch(deleted_transitions_.data());
    // The lists are named by this command itself, so they are asked for as
    // early as the element. A long list lives in the database or in an
    // element that many others name, and is at hand: its tables are asked.
    // The others live in the elements around this one and are not read
    // before this undo: both lines a list may span are asked for without
    // waiting for either.
    for (const std::uintptr_t left : left_lists_) {
        if (!left) break;
        const auto* list = reinterpret_cast<const MM_LIST*>(left & ~long_list_mark);
        if (left & long_list_mark) {
            if (const MM_LIST_TABLES* tables = list->tables()) tables->prefetch_places(mm_element);
        } else {
            const char* at = reinterpret_cast<const char*>(list);
            __builtin_prefetch(at);
            __builtin_prefetch(at + list_span - 1);
        }
    }
}

void AD_DELETE::fetch_more_for_undo() const {
    if (!deleted_transitions_.empty()) {
        const char* deletion = reinterpret_cast<const char*>(deleted_transitions_.front());
        for (int line = 0; line < 4; ++line) __builtin_prefetch(deletion + 64 * line);
    }
    fetch_around_for_undo();
}

QString AD_DELETE::description() const {
    if (!mm_element) return QStringLiteral("Delete ");
    return QStringLiteral("Delete ") + mm_element->type_name() + QLatin1Char(' ') + mm_element->name();
}

void AD_DELETE::leave_lists(MM_ELEMENT* e) {
    const std::vector<MM_RELATION>& relations = mm_relations_of(e);
    positions_.assign_zeros(relations.size());
    left_lists_.fill(0);
    std::size_t left = 0;
    for (std::size_t i = 0; i < relations.size(); ++i) {
        MM_LIST* list = relations[i].list_of(e, mm_db);
        if (!list) continue;
        positions_[i] = list->position_of_element(e);
        if (positions_[i] == 0) continue;
        if (left < left_lists_.size())
            left_lists_[left++] =
                reinterpret_cast<std::uintptr_t>(list) | (positions_[i] > long_list_place ? long_list_mark : 0);
        list->remove_element(e);
    }
}

void AD_DELETE::remove_method(MM_METHOD* e) {
    leave_lists(e);
    delete_default_transitions(e);
}

void AD_DELETE::delete_default_transitions(MM_METHOD* e) {
    // The deletions change the method's list itself.
    const std::vector<MM_TRANSITION*> transitions = e->transition_list.items();
    deleted_transitions_.clear();
    for (MM_TRANSITION* t : transitions) {
        const MM_STATE* from = t ? t->from_state : nullptr;
        if (from && from->role_fsm && from->role_fsm->is_default_fsm) {
            AD_TRANSITION* deletion = helper<AD_TRANSITION>(t);
            deletion->execute();
            deleted_transitions_.push_back(deletion);
        }
    }
}

// ---------------------------------------------------------------------------
// States and state machines

void AD_STATE::remove_from_model() {
    MM_STATE* e = state();
    if (!e || !(restoring || AT_STATE(mm_db, rule_error(), e).delete_allowed())) return;
    leave_lists(e);
}

void AD_STATE::undo_by_add() { restore<AA_STATE>(state()); }

void AD_FINAL_STATE::remove_from_model() {
    MM_FINAL_STATE* e = state();
    if (!e || !(restoring || AT_STATE(mm_db, rule_error(), e).delete_allowed())) return;
    leave_lists(e);
}

void AD_FINAL_STATE::undo_by_add() { restore<AA_FINAL_STATE>(state()); }

void AD_INITIAL_STATE::remove_from_model() {
    MM_INITIAL_STATE* e = state();
    if (!e) return;
    AT_INITIAL_STATE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    leave_lists(e);
}

void AD_INITIAL_STATE::undo_by_add() { restore<AA_INITIAL_STATE>(state()); }

void AD_ROLE_FSM::remove_from_model() {
    MM_ROLE_FSM* e = role_fsm();
    if (!e) return;
    leave_lists(e);
}

void AD_ROLE_FSM::undo_by_add() { restore<AA_ROLE_FSM>(role_fsm()); }

void AD_TRANSITION::remove_from_model() {
    MM_TRANSITION* e = transition();
    if (!e) return;
    leave_lists(e);
}

void AD_TRANSITION::undo_by_add() { restore<AA_TRANSITION>(transition()); }

// ---------------------------------------------------------------------------
// Dependencies, inheritances, attributes, constraints and comments

void AD_DEPENDENCY::remove_from_model() {
    MM_DEPENDENCY* e = dependency();
    if (!e) return;
    AT_DEPENDENCY(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    leave_lists(e);
}

void AD_DEPENDENCY::undo_by_add() { restore<AA_DEPENDENCY>(dependency()); }

void AD_INHERITANCE::remove_from_model() {
    MM_INHERITANCE* e = inheritance();
    if (!e) return;
    AT_INHERITANCE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    leave_lists(e);
}

void AD_INHERITANCE::undo_by_add() { restore<AA_INHERITANCE>(inheritance()); }

void AD_ATTRIBUTE::remove_from_model() {
    MM_ATTRIBUTE* e = attribute();
    if (!e) return;
    AT_ATTRIBUTE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    leave_lists(e);
}

void AD_ATTRIBUTE::undo_by_add() { restore<AA_ATTRIBUTE>(attribute()); }

void AD_CONSTRAINT::remove_from_model() {
    MM_CONSTRAINT* e = constraint();
    if (!e) return;
    AT_CONSTRAINT test(mm_db, rule_error(), e);
    leave_lists(e);
    named_before_.clear();
    auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(e);
    if (mpc) {
        for (MM_ACQUIRED_METHOD* m : mpc->method_list)
            if (m) named_before_.emplace_back(m, m->constraint);
        for (MM_ACQUIRED_METHOD* m : mpc->method_list) {
            if (!m || m->constraint != mpc) continue;  // it names another constraint
            // Undoing an add gives back what the method named before; else
            // the last other constraint of the model that lists it
            MM_MULTIPLE_PROPAGATION_CONSTRAINT* other = nullptr;
            bool given = false;
            for (const auto& [method, named] : restore_named_)
                if (method == m) {
                    other = named;
                    given = true;
                }
            // (In the order in which CREATE_EVH::refresh_constraint_paths
            // attaches them.)
            if (!given)
                for (MM_OBJECT_TYPE* o : mm_db->o_type_list)
                    for (MM_CONSTRAINT* c : o->has_constraints)
                        if (auto* x = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c); x && x->method_list.has(m))
                            other = x;
            m->constraint = other;
        }
    }
    restore_named_.clear();
}

void AD_CONSTRAINT::undo_by_add() {
    LEASE<AA_CONSTRAINT> add(this);
    add->put_back(constraint(), positions_, named_before_);
}

void AD_COMMENT::remove_from_model() {
    MM_COMMENT* e = comment();
    if (!e) return;
    AT_COMMENT(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    leave_lists(e);
}

void AD_COMMENT::undo_by_add() { restore<AA_COMMENT>(comment()); }

// ---------------------------------------------------------------------------
// Datatypes, object types and events

void AD_DATATYPE::remove_from_model() {
    MM_DATATYPE* e = datatype();
    if (!e || !(restoring || AT_DATATYPE(mm_db, rule_error(), e).delete_allowed())) return;
    leave_lists(e);
}

void AD_DATATYPE::undo_by_add() { restore<AA_DATATYPE>(datatype()); }

void AD_O_TYPE::remove_from_model() {
    MM_OBJECT_TYPE* e = o_type();
    if (!e) return;
    AT_O_TYPE(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    leave_lists(e);
}

void AD_O_TYPE::undo_by_add() { restore<AA_O_TYPE>(o_type()); }

void AD_EVENT::remove_from_model() {
    MM_EVENT* e = event();
    if (!e || !(restoring || AT_EVENT(mm_db, rule_error(), e).delete_allowed())) return;
    leave_lists(e);
}

void AD_EVENT::undo_by_add() { restore<AA_EVENT>(event()); }

void AD_SPECIALISATION::remove_from_model() {
    MM_SPECIALISATION* e = specialisation();
    if (!e) return;
    AT_SPECIALISATION(mm_db, rule_error(), e).check_delete();
    if (!error->no_error()) return;
    leave_lists(e);
}

void AD_SPECIALISATION::undo_by_add() { restore<AA_SPECIALISATION>(specialisation()); }

void AD_ALIAS::remove_from_model() {
    MM_ALIAS* e = alias();
    if (!e) return;
    leave_lists(e);
}

void AD_ALIAS::undo_by_add() { restore<AA_ALIAS>(alias()); }

// ---------------------------------------------------------------------------
// Methods

bool AD_METHOD::delete_allowed(MM_METHOD* e) {
    if (e->computed) return false;
    AT_METHOD(mm_db, rule_error(), e).check_delete();
    return error->no_error();
}

void AD_METHOD::fetch_around_for_undo() const {
    const MM_METHOD* e = method();
    // A method spans up to about eight lines of 64 bytes, as the element.
    if (const char* source = reinterpret_cast<const char*>(e ? e->parent_method() : nullptr))
        for (int line = 0; line < 8; ++line) __builtin_prefetch(source + 64 * line);
}

void AD_OWNED_METHOD::remove_from_model() {
    MM_OWNED_METHOD* e = owned_method();
    if (!e || !delete_allowed(e)) return;
    remove_method(e);
}

void AD_OWNED_METHOD::undo_by_add() { restore_method<AA_OWNED_METHOD>(owned_method()); }

void AD_SPECIALISED_METHOD::remove_from_model() {
    MM_SPECIALISED_METHOD* e = specialised_method();
    if (!e || !delete_allowed(e)) return;
    // Only a reference that still names this method is cleared.
    if (e->inherited_method && e->inherited_method->specialised_method == e)
        e->inherited_method->clear_specialised_method();
    if (MM_SPECIALISATION* s = e->specialisation(); s && s->specialised_method == e) s->remove_specialised_method();
    remove_method(e);
}

void AD_SPECIALISED_METHOD::undo_by_add() { restore_method<AA_SPECIALISED_METHOD>(specialised_method()); }

void AD_ACQUIRED_METHOD::remove_from_model() {
    MM_ACQUIRED_METHOD* e = acquired_method();
    if (!e || !delete_allowed(e)) return;
    // The method keeps its constraint, so that its re-addition puts it back
    // into the constraint's list.
    remove_method(e);
}

void AD_ACQUIRED_METHOD::undo_by_add() { restore_method<AA_ACQUIRED_METHOD>(acquired_method()); }

void AD_INHERITED_METHOD::remove_from_model() {
    MM_INHERITED_METHOD* e = inherited_method();
    if (!e || !delete_allowed(e)) return;
    remove_method(e);
}

void AD_INHERITED_METHOD::undo_by_add() { restore_method<AA_INHERITED_METHOD>(inherited_method()); }

void AD_ALIASED_METHOD::remove_from_model() {
    MM_ALIASED_METHOD* e = aliased_method();
    if (!e || !delete_allowed(e)) return;
    if (e->acquired_method && e->acquired_method->aliased_method == e) e->acquired_method->clear_aliased_method();
    remove_method(e);
}

void AD_ALIASED_METHOD::undo_by_add() { restore_method<AA_ALIASED_METHOD>(aliased_method()); }

// ---------------------------------------------------------------------------
// DELETE_OBJECT_EVENT

DELETE_OBJECT_EVENT::DELETE_OBJECT_EVENT(MAIN_EVH* main_evh_, MM_ELEMENT* element, bool is_new) : main_evh(main_evh_) {
    set_mm_element(element);
    set_mm_db(main_evh_ ? main_evh_->mm_db : nullptr);
    set_error(main_evh_ ? main_evh_->error : nullptr);
    set_g_new(is_new);
}

namespace {

using DELETE_MAKER = AD_DELETE* (*)(MAIN_EVH*, MM_ELEMENT*, bool);

template <class D, class E>
AD_DELETE* make_delete(MAIN_EVH* evh, MM_ELEMENT* e, bool is_new) {
    return COMMAND::make<D>(evh, mm_as<E>(e), is_new);
}

// The delete command of each kind name.
const QHash<QString, DELETE_MAKER>& delete_makers() {
    static const QHash<QString, DELETE_MAKER> makers = {
        {QStringLiteral("ATTRIBUTE"), &make_delete<AD_ATTRIBUTE, MM_ATTRIBUTE>},
        {QStringLiteral("DATATYPE"), &make_delete<AD_DATATYPE, MM_DATATYPE>},
        {QStringLiteral("PRIMITIVE DATATYPE"), &make_delete<AD_DATATYPE, MM_DATATYPE>},
        {QStringLiteral("DEPENDENCY"), &make_delete<AD_DEPENDENCY, MM_DEPENDENCY>},
        {QStringLiteral("COMMENT"), &make_delete<AD_COMMENT, MM_COMMENT>},
        {QStringLiteral("EVENT"), &make_delete<AD_EVENT, MM_EVENT>},
        {QStringLiteral("INHERITANCE"), &make_delete<AD_INHERITANCE, MM_INHERITANCE>},
        {QStringLiteral("OWNED METHOD"), &make_delete<AD_OWNED_METHOD, MM_OWNED_METHOD>},
        {QStringLiteral("ACQUIRED METHOD"), &make_delete<AD_ACQUIRED_METHOD, MM_ACQUIRED_METHOD>},
        {QStringLiteral("INHERITED METHOD"), &make_delete<AD_INHERITED_METHOD, MM_INHERITED_METHOD>},
        {QStringLiteral("SPECIALISED METHOD"), &make_delete<AD_SPECIALISED_METHOD, MM_SPECIALISED_METHOD>},
        {QStringLiteral("ALIASED METHOD"), &make_delete<AD_ALIASED_METHOD, MM_ALIASED_METHOD>},
        {QStringLiteral("SPECIALISATION"), &make_delete<AD_SPECIALISATION, MM_SPECIALISATION>},
        {QStringLiteral("ALIAS"), &make_delete<AD_ALIAS, MM_ALIAS>},
        {QStringLiteral("STATE"), &make_delete<AD_STATE, MM_STATE>},
        {QStringLiteral("FINAL-STATE"), &make_delete<AD_FINAL_STATE, MM_FINAL_STATE>},
        {QStringLiteral("INITIAL-STATE"), &make_delete<AD_INITIAL_STATE, MM_INITIAL_STATE>},
        {QStringLiteral("ROLE-FSM"), &make_delete<AD_ROLE_FSM, MM_ROLE_FSM>},
        {QStringLiteral("TRANSITION"), &make_delete<AD_TRANSITION, MM_TRANSITION>},
        {QStringLiteral("CONSTRAINT"), &make_delete<AD_CONSTRAINT, MM_CONSTRAINT>},
    };
    return makers;
}

}  // namespace

void DELETE_OBJECT_EVENT::execute() {
    if (!main_evh || !mm_element) return;
    const QString kind = mm_element->type_name();
    if (kind == QLatin1String("OBJECT-TYPE")) {
        if (auto* o = mm_as<MM_OBJECT_TYPE>(mm_element)) COMMAND::make<CC_DEL_O_TYPE>(main_evh, o)->execute();
        return;
    }
    // Only the command of the element's kind is made.
    if (DELETE_MAKER make = delete_makers().value(kind, nullptr)) make(main_evh, mm_element, g_new)->execute();
}

QHash<QString, AD_DELETE*> DELETE_OBJECT_EVENT::delete_commands() const {
    QHash<QString, AD_DELETE*> table;
    if (!main_evh) return table;
    // Kinds with the same command share one.
    QHash<DELETE_MAKER, AD_DELETE*> made;
    for (auto it = delete_makers().cbegin(); it != delete_makers().cend(); ++it) {
        AD_DELETE*& command = made[it.value()];
        if (!command) command = it.value()(main_evh, mm_element, g_new);
        table.insert(it.key(), command);
    }
    return table;
}
