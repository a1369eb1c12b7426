// The delete commands: each takes one element out of the model after the
// rule test of its kind allows it. The element object stays intact, with its
// own references, so that undoing the delete (the add command of the same
// kind on the same element) can put it back.
#pragma once

#include "editing/aa_commands.h"
#include "editing/command.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class AD_TRANSITION;

// Base of every delete command. A group's Undo asks a deletion ahead of time
// for its element and for the transitions it took away (UNDO_AHEAD).
class AD_DELETE : public ATOMIC_COMMAND, private UNDO_AHEAD {
public:
    AD_DELETE(MAIN_EVH* main_evh, MM_ELEMENT* element, bool is_new) : ATOMIC_COMMAND(main_evh, element, is_new) {}

    // Removes the element (or reports the refusal), tells the observers and
    // queues one redraw.
    void do_execute() override;
    // Runs the add command of the kind, not new.
    void do_undo() override;
    const UNDO_AHEAD* undo_ahead() const override { return this; }
    // "Delete " + kind name + " " + name, read at the time it is asked for.
    QString description() const override;

    // The kind step: the rule test and, when allowed, the removals.
    virtual void remove_from_model() = 0;
    virtual void undo_by_add() = 0;

protected:
    // The shared last steps of the method deletions: out of the database's,
    // the object type's and the event's method lists, then the method's
    // transitions in default state machines are deleted.
    void remove_method(MM_METHOD* e);
    void delete_default_transitions(MM_METHOD* e);
    // Takes e out of every list of its kind (model/mm_relations.h),
    // remembering the position it had in each for the undo.
    void leave_lists(MM_ELEMENT* e);
    // The reverse: an add command A, not new, putting the element back at
    // the positions it had. It is a shared step (see SHARED_STEPS): the
    // deletion keeps everything its undo needs.
    template <class A, class E>
    void restore(E* element) {
        LEASE<A> add(this);
        add->put_back(element, positions_);
    }
    // The same for a method: the transitions this deletion took away come
    // back too.
    template <class A, class M>
    void restore_method(M* method) {
        LEASE<A> add(this);
        add->put_back(method, positions_, deleted_transitions_);
    }

    // The transition deletions the last run of this deletion made.
    std::vector<AD_TRANSITION*> deleted_transitions_;
    // The element's positions in the lists of its kind before the last run.
    LIST_PLACES positions_;
    // The first lists the element left in that run, which its undo enters
    // again (fetched ahead: UNDO_AHEAD), the rest null. Each is the list's
    // address, its lowest bit set for a list that held the element far from
    // its start (a long list, at hand, with tables): the others are fetched
    // without being read. With no count beside them the command fills four
    // lines of 64 bytes, all of which a group's Undo fetches ahead.
    std::array<std::uintptr_t, 6> left_lists_{};

public:
    const std::vector<AD_TRANSITION*>& transition_deletions() const { return deleted_transitions_; }

protected:
    // What else the undo reads first, asked with the second step of
    // UNDO_AHEAD, when the element's lines have come; nothing by default.
    virtual void fetch_around_for_undo() const {}

private:
    // The element's first lines, the list of the transitions taken away and
    // the places in the lists that the element's undo enters; then the first
    // of those transition deletions.
    void fetch_for_undo() const override;
    void fetch_more_for_undo() const override;
};

class AD_STATE : public AD_DELETE {
public:
    AD_STATE(MAIN_EVH* main_evh, MM_STATE* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_STATE* state() const { return mm_as<MM_STATE>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_INITIAL_STATE : public AD_DELETE {
public:
    AD_INITIAL_STATE(MAIN_EVH* main_evh, MM_INITIAL_STATE* element, bool is_new)
        : AD_DELETE(main_evh, element, is_new) {}
    MM_INITIAL_STATE* state() const { return mm_as<MM_INITIAL_STATE>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_FINAL_STATE : public AD_DELETE {
public:
    AD_FINAL_STATE(MAIN_EVH* main_evh, MM_FINAL_STATE* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_FINAL_STATE* state() const { return mm_as<MM_FINAL_STATE>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_ROLE_FSM : public AD_DELETE {
public:
    AD_ROLE_FSM(MAIN_EVH* main_evh, MM_ROLE_FSM* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_ROLE_FSM* role_fsm() const { return mm_as<MM_ROLE_FSM>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_TRANSITION : public AD_DELETE {
public:
    AD_TRANSITION(MAIN_EVH* main_evh, MM_TRANSITION* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_TRANSITION* transition() const { return mm_as<MM_TRANSITION>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_DEPENDENCY : public AD_DELETE {
public:
    AD_DEPENDENCY(MAIN_EVH* main_evh, MM_DEPENDENCY* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_DEPENDENCY* dependency() const { return mm_as<MM_DEPENDENCY>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_INHERITANCE : public AD_DELETE {
public:
    AD_INHERITANCE(MAIN_EVH* main_evh, MM_INHERITANCE* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_INHERITANCE* inheritance() const { return mm_as<MM_INHERITANCE>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

// Attributes of every kind.
class AD_ATTRIBUTE : public AD_DELETE {
public:
    AD_ATTRIBUTE(MAIN_EVH* main_evh, MM_ATTRIBUTE* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_ATTRIBUTE* attribute() const { return mm_as<MM_ATTRIBUTE>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

// Multiple-propagation constraints. Several constraints can list one
// acquired method (their alternate paths overlap); the method names one of
// them. The command remembers which constraint each listed method named
// before it ran, so that its undo gives every method back exactly that one.
class AD_CONSTRAINT : public AD_DELETE {
public:
    AD_CONSTRAINT(MAIN_EVH* main_evh, MM_CONSTRAINT* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_CONSTRAINT* constraint() const { return mm_as<MM_CONSTRAINT>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;

    using NAMED = std::vector<std::pair<MM_ACQUIRED_METHOD*, MM_MULTIPLE_PROPAGATION_CONSTRAINT*>>;
    // Undo of an add: the methods get back the constraints they named before
    // the add (in place of the one another constraint of the model gives).
    void restore_named(NAMED named) { restore_named_ = std::move(named); }
    // Which constraint each listed method named before the last run.
    const NAMED& named_before() const { return named_before_; }

private:
    NAMED named_before_;
    NAMED restore_named_;
};

class AD_COMMENT : public AD_DELETE {
public:
    AD_COMMENT(MAIN_EVH* main_evh, MM_COMMENT* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_COMMENT* comment() const { return mm_as<MM_COMMENT>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_SPECIALISATION : public AD_DELETE {
public:
    AD_SPECIALISATION(MAIN_EVH* main_evh, MM_SPECIALISATION* element, bool is_new)
        : AD_DELETE(main_evh, element, is_new) {}
    MM_SPECIALISATION* specialisation() const { return mm_as<MM_SPECIALISATION>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_ALIAS : public AD_DELETE {
public:
    AD_ALIAS(MAIN_EVH* main_evh, MM_ALIAS* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_ALIAS* alias() const { return mm_as<MM_ALIAS>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

// Events; used for plain events.
class AD_EVENT : public AD_DELETE {
public:
    AD_EVENT(MAIN_EVH* main_evh, MM_EVENT* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_EVENT* event() const { return mm_as<MM_EVENT>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

// Datatypes; used for primitive datatypes.
class AD_DATATYPE : public AD_DELETE {
public:
    AD_DATATYPE(MAIN_EVH* main_evh, MM_DATATYPE* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_DATATYPE* datatype() const { return mm_as<MM_DATATYPE>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_O_TYPE : public AD_DATATYPE {
public:
    AD_O_TYPE(MAIN_EVH* main_evh, MM_OBJECT_TYPE* element, bool is_new) : AD_DATATYPE(main_evh, element, is_new) {}
    MM_OBJECT_TYPE* o_type() const { return mm_as<MM_OBJECT_TYPE>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

// The shared part of the five method delete commands: the method delete
// rule for a method that is not computed; a computed one is neither tested
// nor removed.
class AD_METHOD : public AD_DELETE {
public:
    AD_METHOD(MAIN_EVH* main_evh, MM_METHOD* element, bool is_new) : AD_DELETE(main_evh, element, is_new) {}
    MM_METHOD* method() const { return mm_as<MM_METHOD>(mm_element); }

protected:
    // True when e is not computed and the method delete rule allows it.
    bool delete_allowed(MM_METHOD* e);
    // The method this one was acquired or inherited from: its undo asks it
    // for the event whose list the method enters again.
    void fetch_around_for_undo() const override;
};

class AD_OWNED_METHOD : public AD_METHOD {
public:
    AD_OWNED_METHOD(MAIN_EVH* main_evh, MM_OWNED_METHOD* element, bool is_new) : AD_METHOD(main_evh, element, is_new) {}
    MM_OWNED_METHOD* owned_method() const { return mm_as<MM_OWNED_METHOD>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_SPECIALISED_METHOD : public AD_METHOD {
public:
    AD_SPECIALISED_METHOD(MAIN_EVH* main_evh, MM_SPECIALISED_METHOD* element, bool is_new)
        : AD_METHOD(main_evh, element, is_new) {}
    MM_SPECIALISED_METHOD* specialised_method() const { return mm_as<MM_SPECIALISED_METHOD>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_ACQUIRED_METHOD : public AD_METHOD {
public:
    AD_ACQUIRED_METHOD(MAIN_EVH* main_evh, MM_ACQUIRED_METHOD* element, bool is_new)
        : AD_METHOD(main_evh, element, is_new) {}
    MM_ACQUIRED_METHOD* acquired_method() const { return mm_as<MM_ACQUIRED_METHOD>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_INHERITED_METHOD : public AD_METHOD {
public:
    AD_INHERITED_METHOD(MAIN_EVH* main_evh, MM_INHERITED_METHOD* element, bool is_new)
        : AD_METHOD(main_evh, element, is_new) {}
    MM_INHERITED_METHOD* inherited_method() const { return mm_as<MM_INHERITED_METHOD>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

class AD_ALIASED_METHOD : public AD_METHOD {
public:
    AD_ALIASED_METHOD(MAIN_EVH* main_evh, MM_ALIASED_METHOD* element, bool is_new)
        : AD_METHOD(main_evh, element, is_new) {}
    MM_ALIASED_METHOD* aliased_method() const { return mm_as<MM_ALIASED_METHOD>(mm_element); }
    void remove_from_model() override;
    void undo_by_add() override;
};

// One deletion request of the deletion handler: picks the delete command by
// the element's kind name (an object type goes through its removal cascade).
class DELETE_OBJECT_EVENT : public ERROR_CST {
public:
    DELETE_OBJECT_EVENT(MAIN_EVH* main_evh, MM_ELEMENT* element, bool is_new);

    MM_ELEMENT* mm_element = nullptr;
    MAIN_EVH* main_evh = nullptr;
    MM_DB* mm_db = nullptr;
    MM_ERROR* error = nullptr;
    bool g_new = false;

    void set_mm_element(MM_ELEMENT* element) { mm_element = element; }
    void set_mm_db(MM_DB* db) { mm_db = db; }
    void set_error(MM_ERROR* status) { error = status; }
    void set_g_new(bool is_new) { g_new = is_new; }

    // Deletes mm_element; the outcome is in error. A kind without a delete
    // command ("ELEMENT", "METHOD", "ERROR") changes and reports nothing.
    void execute();
    // A new table from kind name to delete command, each command made on
    // mm_element with g_new.
    QHash<QString, AD_DELETE*> delete_commands() const;
};
