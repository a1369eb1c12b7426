// The creation handler's groups and its additions of one element each.
#include "editing/create_evh.h"

#include "editing/aa_commands.h"
#include "editing/cc_commands.h"
#include "model/ac_creators.h"

#include <set>
#include <vector>

namespace {

// Wraps a new element in the add command of its kind and runs it. An element
// the creator could not make (its reason is in error) has no command.
template <class COMMAND_CLASS, class ELEMENT>
void run_add(MAIN_EVH* evh, ELEMENT* element, bool is_new) {
    if (!element) return;
    COMMAND::make<COMMAND_CLASS>(evh, element, is_new)->execute();
}

// The machine of the object type that holds its default life cycle.
MM_ROLE_FSM* default_fsm_of(const MM_OBJECT_TYPE* o) {
    for (MM_ROLE_FSM* f : o->fsm_list)
        if (f && f->is_default_fsm) return f;
    return nullptr;
}

// The first state of the machine that is of the asked kind.
template <class KIND>
MM_STATE* first_of_kind(const MM_ROLE_FSM* f) {
    for (MM_STATE* s : f->state_list)
        if (mm_as<KIND>(s)) return s;
    return nullptr;
}

MM_STATE* first_plain_state(const MM_ROLE_FSM* f) {
    for (MM_STATE* s : f->state_list)
        if (s && !mm_as<MM_INITIAL_STATE>(s) && !mm_as<MM_FINAL_STATE>(s)) return s;
    return nullptr;
}

// An acquired method that an alias joins to a multiple-propagation
// constraint: it names the constraint and enters its list. Undo gives it
// back the constraint it named before and takes it out of the list again
// when it was not in it before.
class JOIN_CONSTRAINT : public ATOMIC_COMMAND {
public:
    JOIN_CONSTRAINT(MAIN_EVH* evh, MM_ACQUIRED_METHOD* method, bool is_new,
                    MM_MULTIPLE_PROPAGATION_CONSTRAINT* constraint)
        : ATOMIC_COMMAND(evh, method, is_new), method_(method), constraint_(constraint) {}
    void do_execute() override {
        named_before_ = method_->constraint;
        method_->set_constraint(constraint_);
        entered_ = !constraint_->method_list.has(method_);
        if (entered_) constraint_->method_list.extend(method_);
    }
    void do_undo() override {
        if (entered_) constraint_->method_list.remove_element(method_);
        method_->constraint = named_before_;
    }
    bool is_consequence() const override { return true; }
    QString description() const override {
        return QStringLiteral("Constrain ") + mm_element->type_name() + QLatin1Char(' ') + mm_element->display_name();
    }

private:
    MM_ACQUIRED_METHOD* method_;
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* constraint_;
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* named_before_ = nullptr;
    bool entered_ = false;  // the method was not in the list before
};

// The walk of attach_alias_to_constraint, down each chain of acquired
// methods in list order; every method once, so a damaged (cyclic) chain ends.
void attach_alias_below(MAIN_EVH* evh, MM_METHOD* m, MM_EVENT* e, std::set<const MM_METHOD*>& walked) {
    if (!m || !e || !walked.insert(m).second) return;
    const std::vector<MM_ACQUIRED_METHOD*> acquired(m->acquired_methods.begin(), m->acquired_methods.end());
    for (MM_ACQUIRED_METHOD* a : acquired) {
        if (!a) continue;
        MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = a->constraint;
        if (c && a->in_o_type()) {
            for (MM_METHOD* k : a->in_o_type()->methods_for_event(e)) {
                auto* parallel = mm_as<MM_ACQUIRED_METHOD>(k);
                if (!parallel || parallel->via_dependency != a->via_dependency) continue;
                COMMAND::make<JOIN_CONSTRAINT>(evh, parallel, true, c)->execute();
            }
        }
        attach_alias_below(evh, a, e, walked);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Groups.

CC_CASCADE* CREATE_EVH::begin_cascade() { return CC_CASCADE::begin(parent); }

void CREATE_EVH::end_cascade(CC_CASCADE* group) { CC_CASCADE::end(parent, group); }

// ---------------------------------------------------------------------------
// Single-element additions.

void CREATE_EVH::add_primitive_datatype(int id, const QString& name) {
    MM_PRIMITIVE_DATATYPE* d = AC_PRIMITIVE_DATATYPE(mm_db, error).create_primitive_datatype(id, name);
    run_add<AA_DATATYPE>(parent, static_cast<MM_DATATYPE*>(d), true);
    last_object = d;
}

MM_EVENT* CREATE_EVH::add_event(int id, const QString& name, bool is_new) {
    MM_EVENT* e = AC_EVENT(mm_db, error).create_event(id, name);
    run_add<AA_EVENT>(parent, e, is_new);
    last_object = e;
    return error->no_error() ? e : nullptr;
}

void CREATE_EVH::add_o_type(int id, const QString& name) {
    auto* cascade = COMMAND::make<CC_ADD_O_TYPE>(parent, id, name);
    cascade->execute();
    last_object = cascade->o_type;
}

void CREATE_EVH::add_initial_state(int id, MM_ROLE_FSM* fsm, const QString& name) {
    if (!fsm) return;
    MM_INITIAL_STATE* s = AC_INITIAL_STATE(mm_db, error).create_initial_state(id, fsm, name);
    run_add<AA_INITIAL_STATE>(parent, s, true);
    last_object = s;
}

void CREATE_EVH::add_state(int id, MM_ROLE_FSM* fsm, const QString& name) {
    if (!fsm) return;
    MM_STATE* s = AC_STATE(mm_db, error).create_state(id, fsm, name);
    run_add<AA_STATE>(parent, s, true);
    last_object = s;
}

void CREATE_EVH::add_final_state(int id, MM_ROLE_FSM* fsm, const QString& name) {
    if (!fsm) return;
    MM_FINAL_STATE* s = AC_FINAL_STATE(mm_db, error).create_final_state(id, fsm, name);
    run_add<AA_FINAL_STATE>(parent, s, true);
    last_object = s;
}

MM_TRANSITION* CREATE_EVH::add_transition(int id, MM_STATE* from_state, MM_STATE* to_state, MM_METHOD* method) {
    if (!from_state || !to_state || !method) return nullptr;
    MM_TRANSITION* t = AC_TRANSITION(mm_db, error).create_transition(id, from_state, to_state, method->name(), method);
    run_add<AA_TRANSITION>(parent, t, true);
    last_object = t;
    return t;
}

MM_OWNED_METHOD* CREATE_EVH::add_owned_method(int id, char type, MM_EVENT* event, MM_OBJECT_TYPE* o_type) {
    if (!event || !o_type) return nullptr;
    MM_OWNED_METHOD* m = AC_OWNED_METHOD(mm_db, error).create_owned_method(id, type, event, o_type);
    run_add<AA_OWNED_METHOD>(parent, m, true);
    last_object = m;
    return m;
}

MM_ATTRIBUTE* CREATE_EVH::add_attribute(int id, const QString& name, MM_DATATYPE* datatype,
                                        MM_ELEMENT_WITH_ATTRIBUTES* owner) {
    if (!datatype || !owner) return nullptr;
    MM_ATTRIBUTE* a = AC_ATTRIBUTE(mm_db, error).create_attribute(id, name, datatype, owner);
    run_add<AA_ATTRIBUTE>(parent, a, true);
    last_object = a;
    return a;
}

MM_SPECIALISATION* CREATE_EVH::add_specialisation(int id, const QString& name, MM_EVENT* event,
                                                  MM_INHERITANCE* inheritance, bool is_new) {
    if (!event || !inheritance) return nullptr;
    MM_SPECIALISATION* s = AC_SPECIALISATION(mm_db, error).create_specialisation(id, name, event, inheritance);
    run_add<AA_SPECIALISATION>(parent, s, is_new);
    last_object = s;
    return s;
}

void CREATE_EVH::add_alias(int id, const QString& name, MM_EVENT* event) {
    if (!event) return;
    MM_ALIAS* a = AC_ALIAS(mm_db, error).create_alias(id, name, event);
    run_add<AA_ALIAS>(parent, a, true);
    last_object = a;
}

void CREATE_EVH::create_comment(int id, const QString& text) {
    CC_CASCADE* group = begin_cascade();
    MM_COMMENT* c = AC_COMMENT(mm_db, error).create_comment(id, text);
    run_add<AA_COMMENT>(parent, c, true);
    last_object = c;
    end_cascade(group);
}

// ---------------------------------------------------------------------------
// The default transition of a method.

void CREATE_EVH::add_default_transition(MM_METHOD* method) {
    if (!method || method->is_effectively_disabled()) return;
    MM_OBJECT_TYPE* o = method->in_o_type();
    if (!o) return;
    MM_ROLE_FSM* fsm = default_fsm_of(o);
    if (!fsm) return;
    // One default transition per method: a type change followed by a new add
    // of the method must not give it a second one.
    for (MM_TRANSITION* t : method->transition_list)
        if (t && ((t->from_state && t->from_state->role_fsm == fsm) || (t->to_state && t->to_state->role_fsm == fsm)))
            return;

    // The states of the default life cycle, by kind: the initial state, the
    // first ordinary state and the first final state. Their order in the
    // machine changes when one is deleted and the deletion undone.
    MM_STATE* exists = first_plain_state(fsm);
    MM_STATE* from = nullptr;
    MM_STATE* to = nullptr;
    switch (method->type) {
        case METHOD_CST::creating_type:
            from = first_of_kind<MM_INITIAL_STATE>(fsm);
            to = exists;
            break;
        case METHOD_CST::modifying_type:
            from = exists;
            to = exists;
            break;
        default:
            from = exists;
            to = first_of_kind<MM_FINAL_STATE>(fsm);
            break;
    }
    if (!from || !to) return;

    MM_TRANSITION* t = AC_TRANSITION(mm_db, error).create_transition(0, from, to, method->name(), method);
    run_add<AA_TRANSITION>(parent, t, false);
}

// ---------------------------------------------------------------------------
// The yes/no question and the hand-over of constraints.

bool CREATE_EVH::confirm(const QString& question) {
    MAIN_EVH* evh = parent;
    if (!evh || !evh->dialogs) return false;
    return evh->dialogs->ask_question(nullptr, question) == QStringLiteral("Yes");
}

void CREATE_EVH::attach_alias_to_constraint(MM_METHOD* m, MM_EVENT* e) {
    std::set<const MM_METHOD*> walked;
    attach_alias_below(parent, m, e, walked);
}
