#include "model/ac_creators.h"

int AC_CREATOR::take_id(int id, bool clears_error) {
    if (clears_error && error) error->reset();
    COUNTER& counter = mm_db->id_counter();
    if (id == 0) {
        const int next = counter.next_id();
        if (next == 0 && error)
            error->set_error(ERROR_CST::invalid_id_msg(), nullptr, QString::number(counter.last_id + 1LL));
        return next;
    }
    if (id < 1 || id > MM_MAX_ID) {
        if (error) error->set_error(ERROR_CST::invalid_id_msg(), nullptr, QString::number(id));
        return 0;
    }
    if (counter.last_id < id) counter.set_last_id(id);
    return id;
}

MM_OBJECT_TYPE* AC_O_TYPE::create_o_type(int id, const QString& name) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_OBJECT_TYPE>(i, name) : nullptr;
}

MM_PRIMITIVE_DATATYPE* AC_PRIMITIVE_DATATYPE::create_primitive_datatype(int id, const QString& name) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_PRIMITIVE_DATATYPE>(i, name) : nullptr;
}

MM_EVENT* AC_EVENT::create_event(int id, const QString& name) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_EVENT>(i, name) : nullptr;
}

MM_ALIAS* AC_ALIAS::create_alias(int id, const QString& name, MM_EVENT* event) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_ALIAS>(i, name, event) : nullptr;
}

MM_SPECIALISATION* AC_SPECIALISATION::create_specialisation(int id, const QString& name, MM_EVENT* event,
                                                            MM_INHERITANCE* inheritance) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_SPECIALISATION>(i, name, event, inheritance) : nullptr;
}

MM_DEPENDENCY* AC_DEPENDENCY::create_dependency(int id, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent,
                                                int cardinality_code, const QString& name) {
    const int i = take_id(id, true);
    if (!i) return nullptr;
    auto* d = mm_db->make<MM_DEPENDENCY>(i, master, dependent, cardinality_code);
    d->name_new_element(name);
    return d;
}

MM_INHERITANCE* AC_INHERITANCE::create_inheritance(int id, MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type,
                                                   const QString& name) {
    const int i = take_id(id, true);
    if (!i) return nullptr;
    auto* inh = mm_db->make<MM_INHERITANCE>(i, sub_type, super_type);
    inh->name_new_element(name);
    return inh;
}

MM_COMMENT* AC_COMMENT::create_comment(int id, const QString& text) {
    const int i = take_id(id, true);
    if (!i) return nullptr;
    auto* c = mm_db->make<MM_COMMENT>(i);
    c->name_new_element(text);
    return c;
}

MM_ATTRIBUTE* AC_ATTRIBUTE::create_attribute(int id, const QString& name, MM_DATATYPE* datatype,
                                             MM_ELEMENT_WITH_ATTRIBUTES* element) {
    const int i = take_id(id, true);
    if (!i || !element) return nullptr;
    return keep(element->new_attribute(i, name, datatype));
}

MM_MULTIPLE_PROPAGATION_CONSTRAINT*
AC_CONSTRAINT::create_constraint(int id, const PATH& primary_path, const PATH& alternate_path, MM_OBJECT_TYPE* o_type) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(i, primary_path, alternate_path, o_type) : nullptr;
}

MM_OWNED_METHOD* AC_OWNED_METHOD::create_owned_method(int id, char type, MM_EVENT* event, MM_OBJECT_TYPE* o_type) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_OWNED_METHOD>(i, type, event, o_type) : nullptr;
}

MM_ACQUIRED_METHOD* AC_ACQUIRED_METHOD::create_acquired_method(int id, MM_METHOD* source, MM_DEPENDENCY* dependency) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_ACQUIRED_METHOD>(i, source, dependency, mm_db) : nullptr;
}

MM_INHERITED_METHOD* AC_INHERITED_METHOD::create_inherited_method(int id, MM_METHOD* source,
                                                                  MM_INHERITANCE* inheritance) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_INHERITED_METHOD>(i, source, inheritance) : nullptr;
}

MM_SPECIALISED_METHOD* AC_SPECIALISED_METHOD::create_specialised_method(int id, MM_SPECIALISATION* specialisation,
                                                                        MM_INHERITED_METHOD* inherited_method) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_SPECIALISED_METHOD>(i, specialisation, inherited_method) : nullptr;
}

MM_ALIASED_METHOD* AC_ALIASED_METHOD::create_aliased_method(int id, MM_ALIAS* alias,
                                                            MM_ACQUIRED_METHOD* acquired_method) {
    const int i = take_id(id, true);
    return i ? mm_db->make<MM_ALIASED_METHOD>(i, alias, acquired_method) : nullptr;
}

MM_ROLE_FSM* AC_ROLE_FSM::create_role_fsm(int id, MM_OBJECT_TYPE* o_type, const QString& name) {
    const int i = take_id(id, false);
    return i ? mm_db->make<MM_ROLE_FSM>(i, name, o_type) : nullptr;
}

MM_STATE* AC_STATE::create_state(int id, MM_ROLE_FSM* fsm, const QString& name) {
    const int i = take_id(id, false);
    return i ? mm_db->make<MM_STATE>(i, name, fsm) : nullptr;
}

MM_INITIAL_STATE* AC_INITIAL_STATE::create_initial_state(int id, MM_ROLE_FSM* fsm, const QString& name) {
    const int i = take_id(id, false);
    return i ? mm_db->make<MM_INITIAL_STATE>(i, name, fsm) : nullptr;
}

MM_FINAL_STATE* AC_FINAL_STATE::create_final_state(int id, MM_ROLE_FSM* fsm, const QString& name) {
    const int i = take_id(id, false);
    return i ? mm_db->make<MM_FINAL_STATE>(i, name, fsm) : nullptr;
}

MM_TRANSITION* AC_TRANSITION::create_transition(int id, MM_STATE* from_state, MM_STATE* to_state, const QString& name,
                                                MM_METHOD* method) {
    const int i = take_id(id, false);
    if (!i) return nullptr;
    auto* t = mm_db->make<MM_TRANSITION>(i, from_state, to_state, method);
    t->name_new_element(name);
    return t;
}
