// Commands that change many states and transitions of one state machine in
// one step. Each does what the single deletions or additions would do one
// after the other, with the same effect on every list and the same
// notifications in the same order, but works on each list once; Undo puts
// every list back exactly as it was (the same elements in the same order)
// and tells the observers as the single commands' undos would.
#pragma once

#include "editing/command.h"

#include <cstddef>
#include <utility>
#include <vector>

// The lists of one element class that a bulk command changes, as they were
// before it ran.
template <class E>
class BULK_SAVED_LISTS {
public:
    void clear() {
        lists_.clear();
        starts_.clear();
        items_.clear();
    }
    void save(LINKED_LIST_MM<E>& list) {
        lists_.push_back(&list);
        starts_.push_back(items_.size());
        const std::vector<E*>& all = list.items();
        items_.insert(items_.end(), all.begin(), all.end());
    }
    // Every saved list holds again what it held, in the same order.
    void restore() const;
    bool empty() const { return lists_.empty(); }

private:
    std::vector<LINKED_LIST_MM<E>*> lists_;
    std::vector<std::size_t> starts_;
    std::vector<E*> items_;
};

// The deletion of states of one machine, in the given order, each with the
// transitions it still has: what DELETE_EVH::delete_element does for each
// of them without a question (the state's transitions, last first, then the
// state). The observers are told of every deletion in that order, and on
// Undo of every element coming back in the reverse order.
class BULK_DELETE_STATES : public COMMAND {
public:
    BULK_DELETE_STATES(MAIN_EVH* main_evh, MM_ROLE_FSM* fsm, std::vector<MM_STATE*> states);

    // Whether the deletion handler would delete every state as asked,
    // nothing refused: states of the machine, each once, not of a default
    // machine, an initial state only as the machine's last state, and every
    // transition in a state's list starting or ending at it.
    static bool allowed(const MM_ROLE_FSM* fsm, const std::vector<MM_STATE*>& states);

    void do_execute() override;
    void do_undo() override;
    // As a deletion group: the caption of the last deletion.
    QString description() const override;

private:
    MM_ROLE_FSM* fsm_;
    std::vector<MM_STATE*> states_;
    std::vector<MM_ELEMENT*> deleted_;  // in the order of the deletions
    BULK_SAVED_LISTS<MM_STATE> saved_states_;
    BULK_SAVED_LISTS<MM_TRANSITION> saved_transitions_;
};

// New states (made by their creators, in no list yet) added to their
// machine in order, each after the rule test of its kind, as the single
// additions do. The names must differ from each other and from those of
// the machine's states: the names are not tested again.
class BULK_ADD_STATES : public COMMAND {
public:
    BULK_ADD_STATES(MAIN_EVH* main_evh, MM_ROLE_FSM* fsm, std::vector<MM_STATE*> states);

    // Whether states of the kinds of these, in this order, pass the rule
    // tests of their additions: an initial state only into an empty
    // machine, any other state only into a machine with a state.
    static bool allowed(const MM_ROLE_FSM* fsm, const std::vector<MM_STATE*>& kinds);

    // A refusal puts back what was added and reports as the single addition
    // does.
    void do_execute() override;
    void do_undo() override;
    // As a creation group: the caption of the first addition.
    QString description() const override;

private:
    MM_ROLE_FSM* fsm_;
    std::vector<MM_STATE*> states_;
    std::vector<MM_STATE*> added_;  // by the last run
    BULK_SAVED_LISTS<MM_STATE> saved_;
};

// New transitions (made by their creator, in no list yet) added in order,
// each after the transition rule test, as the single additions do.
class BULK_ADD_TRANSITIONS : public COMMAND {
public:
    BULK_ADD_TRANSITIONS(MAIN_EVH* main_evh, std::vector<MM_TRANSITION*> transitions);

    // Whether transitions between these states (from, to) pass the rule
    // tests: both states of a machine of the model and in its state list,
    // and their kinds allowed as the ends of a transition.
    static bool allowed(const MM_DB* mm_db, const std::vector<std::pair<MM_STATE*, MM_STATE*>>& ends);

    void do_execute() override;
    void do_undo() override;
    QString description() const override;

private:
    std::vector<MM_TRANSITION*> transitions_;
    std::vector<MM_TRANSITION*> added_;  // by the last run
    BULK_SAVED_LISTS<MM_TRANSITION> saved_;
};
