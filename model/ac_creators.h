// The element creators: each makes one element with an id, keeps it in the
// model database's store and returns it, without adding it to any list.
//
// Id rule: 0 asks for the next id of the run's counter; any other id is used
// unchanged and raises the counter when it is higher. An id outside
// 1..MM_MAX_ID (or a used-up counter) makes no element: the creator returns
// null and records invalid_id_msg in the error status.
#pragma once

#include "model/mm_db.h"
#include "model/mm_error.h"

class AC_CREATOR {
public:
    AC_CREATOR(MM_DB* mm_db, MM_ERROR* error) : mm_db(mm_db), error(error) {}
    virtual ~AC_CREATOR() = default;
    MM_DB* mm_db;
    MM_ERROR* error;

protected:
    // Applies the id rule; returns 0 when no element may be made.
    int take_id(int id, bool clears_error);
    template <class T>
    T* keep(std::unique_ptr<T> e) {
        return mm_db->keep(std::move(e));
    }
};

class AC_O_TYPE : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_OBJECT_TYPE* create_o_type(int id, const QString& name);
};

class AC_PRIMITIVE_DATATYPE : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_PRIMITIVE_DATATYPE* create_primitive_datatype(int id, const QString& name);
};

class AC_EVENT : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_EVENT* create_event(int id, const QString& name);
};

class AC_ALIAS : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_ALIAS* create_alias(int id, const QString& name, MM_EVENT* event);
};

class AC_SPECIALISATION : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_SPECIALISATION* create_specialisation(int id, const QString& name, MM_EVENT* event, MM_INHERITANCE* inheritance);
};

class AC_DEPENDENCY : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_DEPENDENCY* create_dependency(int id, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int cardinality_code,
                                     const QString& name);
};

class AC_INHERITANCE : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_INHERITANCE* create_inheritance(int id, MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type,
                                       const QString& name);
};

class AC_COMMENT : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_COMMENT* create_comment(int id, const QString& text);
};

class AC_ATTRIBUTE : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_ATTRIBUTE* create_attribute(int id, const QString& name, MM_DATATYPE* datatype,
                                   MM_ELEMENT_WITH_ATTRIBUTES* element);
};

class AC_CONSTRAINT : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* create_constraint(int id, const PATH& primary_path, const PATH& alternate_path,
                                                          MM_OBJECT_TYPE* o_type);
};

class AC_OWNED_METHOD : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_OWNED_METHOD* create_owned_method(int id, char type, MM_EVENT* event, MM_OBJECT_TYPE* o_type);
};

class AC_ACQUIRED_METHOD : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_ACQUIRED_METHOD* create_acquired_method(int id, MM_METHOD* source, MM_DEPENDENCY* dependency);
};

class AC_INHERITED_METHOD : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_INHERITED_METHOD* create_inherited_method(int id, MM_METHOD* source, MM_INHERITANCE* inheritance);
};

class AC_SPECIALISED_METHOD : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_SPECIALISED_METHOD* create_specialised_method(int id, MM_SPECIALISATION* specialisation,
                                                     MM_INHERITED_METHOD* inherited_method);
};

class AC_ALIASED_METHOD : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_ALIASED_METHOD* create_aliased_method(int id, MM_ALIAS* alias, MM_ACQUIRED_METHOD* acquired_method);
};

class AC_ROLE_FSM : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_ROLE_FSM* create_role_fsm(int id, MM_OBJECT_TYPE* o_type, const QString& name);
};

class AC_STATE : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_STATE* create_state(int id, MM_ROLE_FSM* fsm, const QString& name);
};

class AC_INITIAL_STATE : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_INITIAL_STATE* create_initial_state(int id, MM_ROLE_FSM* fsm, const QString& name);
};

class AC_FINAL_STATE : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_FINAL_STATE* create_final_state(int id, MM_ROLE_FSM* fsm, const QString& name);
};

class AC_TRANSITION : public AC_CREATOR {
public:
    using AC_CREATOR::AC_CREATOR;
    MM_TRANSITION* create_transition(int id, MM_STATE* from_state, MM_STATE* to_state, const QString& name,
                                     MM_METHOD* method);
};
