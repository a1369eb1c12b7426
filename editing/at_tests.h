// The rule tests: one small object per check of a proposed addition,
// deletion or modification of a model element.
//
// A test is made with the model database, the shared error status and the
// element concerned (making it clears the status), is given the proposed new
// value for a modification, and is asked one question. A question runs its
// checks in a fixed order; a later violation replaces the record of an
// earlier one, and the answer is whether the status is still clear. A test
// never changes the model.
#pragma once

#include "model/mm_db.h"
#include "model/mm_elements.h"
#include "model/mm_error.h"
#include "settings/prj_cst.h"

#include <QString>

#include <memory>

// Base of every rule test. The three questions answer true and check nothing
// here; each kind redefines those it has rules for.
class AT_TEST : public ERROR_CST, public PRJ_CST {
public:
    // make: stores the three values and clears the error status. A null
    // error status is replaced by one the test keeps for itself.
    AT_TEST(MM_DB* mm_db, MM_ERROR* error, MM_ELEMENT* mm_element);
    virtual ~AT_TEST() = default;
    AT_TEST(const AT_TEST&) = delete;
    AT_TEST& operator=(const AT_TEST&) = delete;

    MM_DB* mm_db = nullptr;
    MM_ERROR* error = nullptr;
    MM_ELEMENT* mm_element = nullptr;
    int return_code = 0;  // not used by the tests

    virtual bool add_allowed();
    virtual bool delete_allowed();
    virtual bool modify_allowed();

    // The name rule: not null, not empty, an ASCII letter first, and none of
    // the forbidden name characters anywhere.
    static bool is_valid_name(const QString& name);
    static bool has_forbidden_character(const QString& name);

protected:
    // Records a violation: text, element concerned, detail.
    void record(const QString& text, MM_ELEMENT* element, const QString& detail);
    // Records a violation on the tested element with an empty detail.
    void record_plain(const QString& text);
    bool status_clear() const { return error->no_error(); }

private:
    std::unique_ptr<MM_ERROR> own_error_;
};

// ---------------------------------------------------------------------------
// Datatypes, object types and attributes.

class AT_DATATYPE : public AT_TEST {
public:
    AT_DATATYPE(MM_DB* mm_db, MM_ERROR* error, MM_DATATYPE* datatype);
    MM_DATATYPE* datatype() const { return mm_as<MM_DATATYPE>(mm_element); }

    QString new_name;  // null: not a rename

    bool add_allowed() override;
    bool delete_allowed() override;
    bool modify_allowed() override;

    void check_name(const QString& name);
    void check_delete();
};

class AT_O_TYPE : public AT_DATATYPE {
public:
    AT_O_TYPE(MM_DB* mm_db, MM_ERROR* error, MM_OBJECT_TYPE* o_type);
    MM_OBJECT_TYPE* o_type() const { return mm_as<MM_OBJECT_TYPE>(mm_element); }

    bool new_state = false;  // proposed abstract flag

    bool add_allowed() override;
    bool delete_allowed() override;
    bool modify_allowed() override;

    void check_name(const QString& name);
    void check_abstract();
    void check_delete();
};

class AT_ATTRIBUTE : public AT_TEST {
public:
    AT_ATTRIBUTE(MM_DB* mm_db, MM_ERROR* error, MM_ATTRIBUTE* attribute);
    MM_ATTRIBUTE* attribute() const { return mm_as<MM_ATTRIBUTE>(mm_element); }

    QString new_name;

    bool add_allowed() override;
    bool delete_allowed() override;
    bool modify_allowed() override;

    void check_name(const QString& name);
    void check_delete();
};

// ---------------------------------------------------------------------------
// Events, specialisations and aliases.

class AT_EVENT : public AT_TEST {
public:
    AT_EVENT(MM_DB* mm_db, MM_ERROR* error, MM_EVENT* event);
    MM_EVENT* event() const { return mm_as<MM_EVENT>(mm_element); }

    QString new_name;

    bool add_allowed() override;
    bool delete_allowed() override;
    bool modify_allowed() override;

    void check_name(const QString& name);
    void check_delete();
};

class AT_SPECIALISATION : public AT_EVENT {
public:
    AT_SPECIALISATION(MM_DB* mm_db, MM_ERROR* error, MM_SPECIALISATION* specialisation);
    MM_SPECIALISATION* specialisation() const { return mm_as<MM_SPECIALISATION>(mm_element); }

    bool add_allowed() override;
    bool delete_allowed() override;

    void check_method_available();
    void check_delete();
};

class AT_ALIAS : public AT_EVENT {
public:
    AT_ALIAS(MM_DB* mm_db, MM_ERROR* error, MM_ALIAS* alias);
    MM_ALIAS* alias() const { return mm_as<MM_ALIAS>(mm_element); }
};

// ---------------------------------------------------------------------------
// Methods.

class AT_METHOD : public AT_TEST {
public:
    AT_METHOD(MM_DB* mm_db, MM_ERROR* error, MM_METHOD* method);
    MM_METHOD* method() const { return mm_as<MM_METHOD>(mm_element); }

    bool delete_allowed() override;

    void check_delete();
};

class AT_OWNED_METHOD : public AT_METHOD {
public:
    AT_OWNED_METHOD(MM_DB* mm_db, MM_ERROR* error, MM_OWNED_METHOD* method);
    MM_OWNED_METHOD* owned_method() const { return mm_as<MM_OWNED_METHOD>(mm_element); }

    bool add_allowed() override;

    void check_unique();
    void check_event_ownership();
};

class AT_ACQUIRED_METHOD : public AT_METHOD {
public:
    AT_ACQUIRED_METHOD(MM_DB* mm_db, MM_ERROR* error, MM_ACQUIRED_METHOD* method);
    MM_ACQUIRED_METHOD* acquired_method() const { return mm_as<MM_ACQUIRED_METHOD>(mm_element); }

    bool add_allowed() override;

    void check_unique();
};

class AT_ALIASED_METHOD : public AT_METHOD {
public:
    AT_ALIASED_METHOD(MM_DB* mm_db, MM_ERROR* error, MM_ALIASED_METHOD* method);
};

class AT_SPECIALISED_METHOD : public AT_METHOD {
public:
    AT_SPECIALISED_METHOD(MM_DB* mm_db, MM_ERROR* error, MM_SPECIALISED_METHOD* method);
    MM_SPECIALISED_METHOD* specialised_method() const { return mm_as<MM_SPECIALISED_METHOD>(mm_element); }

    bool add_allowed() override;

    void check_parts_exist();
    void check_inheritance();
    void check_parts_free();
};

class AT_INHERITED_METHOD : public AT_METHOD {
public:
    AT_INHERITED_METHOD(MM_DB* mm_db, MM_ERROR* error, MM_INHERITED_METHOD* method);
};

// A change of a method's type ('C', 'M' or 'E').
class AT_METHOD_TYPE : public AT_TEST, public METHOD_CST {
public:
    AT_METHOD_TYPE(MM_DB* mm_db, MM_ERROR* error, MM_METHOD* method);
    MM_METHOD* method() const { return mm_as<MM_METHOD>(mm_element); }

    char new_type = 0;  // proposed type

    bool modify_allowed() override;

    void check_type_change();
    void check_from_creating();
    void check_from_modifying();
    void check_from_ending();
    // Whether an acquired method of type c lies below m, through acquired,
    // inherited and specialised methods (depth first).
    static bool has_acquired_method_of_type(const MM_METHOD* m, char c);
};

// ---------------------------------------------------------------------------
// Dependencies, inheritances, constraints and comments.

class AT_DEPENDENCY : public AT_TEST {
public:
    AT_DEPENDENCY(MM_DB* mm_db, MM_ERROR* error, MM_DEPENDENCY* dependency);
    MM_DEPENDENCY* dependency() const { return mm_as<MM_DEPENDENCY>(mm_element); }

    QString new_name;

    bool add_allowed() override;
    bool delete_allowed() override;
    bool modify_allowed() override;

    // Whether a dependency with that name (case ignored) links the same
    // master to the same dependent; the tested dependency itself counts.
    bool same_dependency_exists(const QString& name) const;
    // The same-dependency rule of an addition or a rename: another
    // dependency between the same pair may not carry that name.
    void check_same_dependency(const QString& name);
    void check_loop();
    void check_ox_rule();
    void check_delete();
};

class AT_INHERITANCE : public AT_TEST {
public:
    AT_INHERITANCE(MM_DB* mm_db, MM_ERROR* error, MM_INHERITANCE* inheritance);
    MM_INHERITANCE* inheritance() const { return mm_as<MM_INHERITANCE>(mm_element); }

    QString new_name;

    bool add_allowed() override;
    bool delete_allowed() override;

    void check_single_inheritance();
    void check_loops();
    void check_delete();
};

class AT_CONSTRAINT : public AT_TEST {
public:
    AT_CONSTRAINT(MM_DB* mm_db, MM_ERROR* error, MM_CONSTRAINT* constraint);
};

class AT_COMMENT : public AT_TEST {
public:
    AT_COMMENT(MM_DB* mm_db, MM_ERROR* error, MM_COMMENT* comment);
    MM_COMMENT* comment() const { return mm_as<MM_COMMENT>(mm_element); }

    QString new_name;

    bool add_allowed() override;
    bool delete_allowed() override;
    bool modify_allowed() override;

    void check_name(const QString& name);
    void check_delete();
};

// ---------------------------------------------------------------------------
// State machines, states and transitions.

class AT_ROLE_FSM : public AT_TEST {
public:
    AT_ROLE_FSM(MM_DB* mm_db, MM_ERROR* error, MM_ROLE_FSM* role_fsm);
    MM_ROLE_FSM* role_fsm() const { return mm_as<MM_ROLE_FSM>(mm_element); }

    QString new_name;

    bool add_allowed() override;
    bool modify_allowed() override;

    void check_name(const QString& name);
};

class AT_STATE : public AT_TEST {
public:
    AT_STATE(MM_DB* mm_db, MM_ERROR* error, MM_STATE* state);
    MM_STATE* state() const { return mm_as<MM_STATE>(mm_element); }

    QString new_name;

    bool add_allowed() override;
    bool modify_allowed() override;

    void check_initial_state_exists();
    void check_name(const QString& name);
};

class AT_INITIAL_STATE : public AT_STATE {
public:
    AT_INITIAL_STATE(MM_DB* mm_db, MM_ERROR* error, MM_INITIAL_STATE* state);
    MM_INITIAL_STATE* initial_state() const { return mm_as<MM_INITIAL_STATE>(mm_element); }

    bool add_allowed() override;
    bool delete_allowed() override;

    // The one-initial-state rule.
    void check_first_state();
    void check_delete();
};

class AT_TRANSITION : public AT_TEST {
public:
    AT_TRANSITION(MM_DB* mm_db, MM_ERROR* error, MM_TRANSITION* transition);
    MM_TRANSITION* transition() const { return mm_as<MM_TRANSITION>(mm_element); }

    bool add_allowed() override;

    // Both ends are states of one machine of the model.
    void check_machine();
    // The method is a method of the model, of the machine's object type.
    void check_method();
    void check_states();
};
