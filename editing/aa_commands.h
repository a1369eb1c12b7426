// The add commands: each puts one element, made beforehand by its creator,
// into the model, after the rule test of its kind allows it. Undoing an add
// runs the delete command of the same kind on the same element.
#pragma once

#include "editing/command.h"

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class AD_DELETE;
class AD_TRANSITION;

// An element's position in each list of its kind (model/mm_relations.h), 0
// for a list it is not in. A kind has a handful of lists, so the positions
// live in the command itself, beside the rest of what its Undo reads.
class LIST_PLACES {
public:
    // n positions, each 0.
    void assign_zeros(std::size_t n) {
        size_ = n;
        if (n > small_)
            large_.assign(n, 0);
        else
            small_at_.fill(0);
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    int operator[](std::size_t i) const { return data()[i]; }
    int& operator[](std::size_t i) { return data()[i]; }

private:
    static constexpr std::size_t small_ = 8;
    const int* data() const { return size_ > small_ ? large_.data() : small_at_.data(); }
    int* data() { return size_ > small_ ? large_.data() : small_at_.data(); }
    std::array<int, small_> small_at_{};
    std::vector<int> large_;  // only for a kind with more lists than that
    std::size_t size_ = 0;
};

// Base of every add command. The element keeps the references it was made
// with; the command sets only the back-references of the model.
class AA_ADD : public ATOMIC_COMMAND {
public:
    AA_ADD(MAIN_EVH* main_evh, MM_ELEMENT* element, bool is_new) : ATOMIC_COMMAND(main_evh, element, is_new) {}

    // Adds the element (or reports the refusal), tells the observers and
    // queues one redraw.
    void do_execute() override;
    // Runs the delete command of the kind, not new.
    void do_undo() override;
    // "Add " + kind name + " " + name, read at the time it is asked for.
    QString description() const override;

    // The kind step: the rule test and, when allowed, the appends.
    virtual void add_to_model() = 0;
    virtual void undo_by_delete() = 0;

    // Undo of a deletion, as a shared step (see SHARED_STEPS): puts the
    // element back at these positions in the lists of its kind (one per
    // entry of its relation table, 0 for a list it was not in). The
    // positions are read while the step runs; they stay the caller's.
    void put_back(MM_ELEMENT* element, const LIST_PLACES& positions) {
        restore_positions_ = &positions;
        restoring = true;
        run_on(element);
    }

protected:
    // Puts e into every list of its kind (model/mm_relations.h) that does not
    // hold it yet: when restoring, at the positions the deletion took it
    // from; on a redo, where the first run put it; else at the end. Each
    // entry is remembered for take_back.
    void enter_lists(MM_ELEMENT* e);
    // Sets a reference, remembering its former value for take_back.
    template <class P, class V>
    void assign(P*& field, V* value) {
        P* former = field;
        field = value;
        remember([&field, former] { field = former; });
    }
    // Any other change, with the step that takes it back.
    void remember(std::function<void()> reverse) { running_steps().push_back(std::move(reverse)); }
    // Takes back, last first, every change the current execution made.
    void take_back();
    // Starts the record of the changes of one execution.
    void start_record() { record_mark_ = running_steps().size(); }
    // Drops the record of the execution that ended.
    void end_record();
    // The reverse: the delete command D on the element, not new.
    template <class D, class E>
    void run_reverse(E* element) {
        D* remove = helper<D>(element);
        remove->restoring = true;
        remove->execute();
        last_reverse_ = remove;
    }
    // The reverse that ran last (the undo of this add), or null.
    AD_DELETE* last_reverse_ = nullptr;

private:
    // The steps of the executions running on the handler, the innermost
    // last (MAIN_EVH::reverse_steps). Executions nest (an add brings back
    // what a deletion took, by further adds) and each one ends before the
    // one around it does: each owns the steps above the mark it took when it
    // began, and leaves none behind. The room stays for the next execution,
    // so that a large group allocates nothing for its records.
    std::vector<std::function<void()>>& running_steps() const;
    std::size_t record_mark_ = 0;
    const LIST_PLACES* restore_positions_ = nullptr;
    // Where the first successful run put the element.
    LIST_PLACES first_positions_;
    bool placed_ = false;
};

class AA_STATE : public AA_ADD {
public:
    AA_STATE(MAIN_EVH* main_evh, MM_STATE* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_STATE* state() const { return mm_as<MM_STATE>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_INITIAL_STATE : public AA_ADD {
public:
    AA_INITIAL_STATE(MAIN_EVH* main_evh, MM_INITIAL_STATE* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_INITIAL_STATE* state() const { return mm_as<MM_INITIAL_STATE>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_FINAL_STATE : public AA_ADD {
public:
    AA_FINAL_STATE(MAIN_EVH* main_evh, MM_FINAL_STATE* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_FINAL_STATE* state() const { return mm_as<MM_FINAL_STATE>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_ROLE_FSM : public AA_ADD {
public:
    AA_ROLE_FSM(MAIN_EVH* main_evh, MM_ROLE_FSM* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_ROLE_FSM* role_fsm() const { return mm_as<MM_ROLE_FSM>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_TRANSITION : public AA_ADD {
public:
    AA_TRANSITION(MAIN_EVH* main_evh, MM_TRANSITION* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_TRANSITION* transition() const { return mm_as<MM_TRANSITION>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_DEPENDENCY : public AA_ADD {
public:
    AA_DEPENDENCY(MAIN_EVH* main_evh, MM_DEPENDENCY* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_DEPENDENCY* dependency() const { return mm_as<MM_DEPENDENCY>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_INHERITANCE : public AA_ADD {
public:
    AA_INHERITANCE(MAIN_EVH* main_evh, MM_INHERITANCE* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_INHERITANCE* inheritance() const { return mm_as<MM_INHERITANCE>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

// Attributes of every kind (of object types, events and methods).
class AA_ATTRIBUTE : public AA_ADD {
public:
    AA_ATTRIBUTE(MAIN_EVH* main_evh, MM_ATTRIBUTE* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_ATTRIBUTE* attribute() const { return mm_as<MM_ATTRIBUTE>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

// Multiple-propagation constraints.
// The listed methods name the new constraint; the constraint each named
// before is remembered for the undo (see AD_CONSTRAINT).
class AA_CONSTRAINT : public AA_ADD {
public:
    AA_CONSTRAINT(MAIN_EVH* main_evh, MM_CONSTRAINT* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_CONSTRAINT* constraint() const { return mm_as<MM_CONSTRAINT>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;

    using NAMED = std::vector<std::pair<MM_ACQUIRED_METHOD*, MM_MULTIPLE_PROPAGATION_CONSTRAINT*>>;
    // Undo of a deletion: the methods name again what they named before it.
    void put_back(MM_CONSTRAINT* constraint, const LIST_PLACES& positions, const NAMED& named) {
        restore_named_ = named;
        restoring_named_ = true;
        AA_ADD::put_back(constraint, positions);
    }

private:
    NAMED named_before_;
    NAMED restore_named_;
    bool restoring_named_ = false;
};

class AA_COMMENT : public AA_ADD {
public:
    AA_COMMENT(MAIN_EVH* main_evh, MM_COMMENT* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_COMMENT* comment() const { return mm_as<MM_COMMENT>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

// Datatypes; used for primitive datatypes.
class AA_DATATYPE : public AA_ADD {
public:
    AA_DATATYPE(MAIN_EVH* main_evh, MM_DATATYPE* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_DATATYPE* datatype() const { return mm_as<MM_DATATYPE>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_O_TYPE : public AA_DATATYPE {
public:
    AA_O_TYPE(MAIN_EVH* main_evh, MM_OBJECT_TYPE* element, bool is_new) : AA_DATATYPE(main_evh, element, is_new) {}
    MM_OBJECT_TYPE* o_type() const { return mm_as<MM_OBJECT_TYPE>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

// Events; used for plain events.
class AA_EVENT : public AA_ADD {
public:
    AA_EVENT(MAIN_EVH* main_evh, MM_EVENT* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_EVENT* event() const { return mm_as<MM_EVENT>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_SPECIALISATION : public AA_EVENT {
public:
    AA_SPECIALISATION(MAIN_EVH* main_evh, MM_SPECIALISATION* element, bool is_new)
        : AA_EVENT(main_evh, element, is_new) {}
    MM_SPECIALISATION* specialisation() const { return mm_as<MM_SPECIALISATION>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_ALIAS : public AA_EVENT {
public:
    AA_ALIAS(MAIN_EVH* main_evh, MM_ALIAS* element, bool is_new) : AA_EVENT(main_evh, element, is_new) {}
    MM_ALIAS* alias() const { return mm_as<MM_ALIAS>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

// The shared part of the five method add commands.
class AA_METHOD : public AA_ADD {
public:
    AA_METHOD(MAIN_EVH* main_evh, MM_METHOD* element, bool is_new) : AA_ADD(main_evh, element, is_new) {}
    MM_METHOD* method() const { return mm_as<MM_METHOD>(mm_element); }

    // Takes back a deletion of the method: these transition deletions (the
    // ones the method's deletion ran) are taken back instead of making a
    // default transition. They are read while the step runs; they stay the
    // caller's.
    void put_back(MM_METHOD* method, const LIST_PLACES& positions, const std::vector<AD_TRANSITION*>& deletions) {
        restore_ = &deletions;
        AA_ADD::put_back(method, positions);
    }

protected:
    // Enters a method that is not computed into the database's, its object
    // type's and its event's method lists and gives it its default
    // transition. When that transition is refused, everything the current
    // execution changed is taken back and the refusal stays in error.
    void register_method(MM_METHOD* e);
    // A computed method goes only into the list of computed methods and is
    // announced at once.
    void add_computed(MM_METHOD* e);

private:
    bool ran_before_ = false;
    const std::vector<AD_TRANSITION*>* restore_ = nullptr;
};

class AA_OWNED_METHOD : public AA_METHOD {
public:
    AA_OWNED_METHOD(MAIN_EVH* main_evh, MM_OWNED_METHOD* element, bool is_new) : AA_METHOD(main_evh, element, is_new) {}
    MM_OWNED_METHOD* owned_method() const { return mm_as<MM_OWNED_METHOD>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_ACQUIRED_METHOD : public AA_METHOD {
public:
    AA_ACQUIRED_METHOD(MAIN_EVH* main_evh, MM_ACQUIRED_METHOD* element, bool is_new)
        : AA_METHOD(main_evh, element, is_new) {}
    MM_ACQUIRED_METHOD* acquired_method() const { return mm_as<MM_ACQUIRED_METHOD>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_ALIASED_METHOD : public AA_METHOD {
public:
    AA_ALIASED_METHOD(MAIN_EVH* main_evh, MM_ALIASED_METHOD* element, bool is_new)
        : AA_METHOD(main_evh, element, is_new) {}
    MM_ALIASED_METHOD* aliased_method() const { return mm_as<MM_ALIASED_METHOD>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_SPECIALISED_METHOD : public AA_METHOD {
public:
    AA_SPECIALISED_METHOD(MAIN_EVH* main_evh, MM_SPECIALISED_METHOD* element, bool is_new)
        : AA_METHOD(main_evh, element, is_new) {}
    MM_SPECIALISED_METHOD* specialised_method() const { return mm_as<MM_SPECIALISED_METHOD>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};

class AA_INHERITED_METHOD : public AA_METHOD {
public:
    AA_INHERITED_METHOD(MAIN_EVH* main_evh, MM_INHERITED_METHOD* element, bool is_new)
        : AA_METHOD(main_evh, element, is_new) {}
    MM_INHERITED_METHOD* inherited_method() const { return mm_as<MM_INHERITED_METHOD>(mm_element); }
    void add_to_model() override;
    void undo_by_delete() override;
};
