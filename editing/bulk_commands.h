// Commands that change many states and transitions of one state machine in
// one step. Each does what the single deletions or additions would do one
// after the other, with the same effect on every list and the same
// notifications in the same order, but works on each list once; Undo puts
// every list back exactly as it was (the same elements in the same order)
// and tells the observers as the single commands' undos would.
#pragma once

#include "editing/command.h"
#include "editing/element_marks.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// The distinct elements met, in the order first met. A machine's
// transitions carry few methods: they are looked for in the short list of
// those met, and only a long one is kept in a set as well.
template <class E>
class BULK_FIRST_MET {
public:
    // True when e is met for the first time (it joins order()); null never is.
    [[gnu::always_inline]] bool meet(E* e) {
        if (!e) return false;
        if (set_.empty()) {
            for (const E* known : order_)
                if (known == e) return false;
        }
        return meet_new(e);
    }
    const std::vector<E*>& order() const { return order_; }
    std::vector<E*> take() { return std::move(order_); }

private:
    // e when not found in the short list.
    bool meet_new(E* e) {
        if (!set_.empty()) {
            if (!set_.insert(e).second) return false;
        } else {
            if (order_.size() == short_list) set_.insert(order_.begin(), order_.end());
            if (!set_.empty()) set_.insert(e);
        }
        order_.push_back(e);
        return true;
    }
    static constexpr std::size_t short_list = 16;
    std::vector<E*> order_;
    MM_POINTER_SET<E> set_;
};

// Lists of one element class as they were when saved: what a bulk command
// changes, or the order a minimisation puts back on Undo.
template <class E>
class BULK_SAVED_LISTS {
public:
    void clear() {
        lists_.clear();
        starts_.clear();
        items_.clear();
    }
    void reserve(std::size_t lists, std::size_t items) {
        lists_.reserve(lists);
        starts_.reserve(lists);
        items_.reserve(items);
    }
    void save(LINKED_LIST_MM<E>& list) {
        lists_.push_back(&list);
        starts_.push_back(items_.size());
        const std::vector<E*>& all = list.items();
        items_.insert(items_.end(), all.begin(), all.end());
    }
    // Every saved list holds again what it held, in the same order.
    void restore() const;
    // Each saved list that holds the same members again, in another order,
    // takes their saved order back; the others stay as they are.
    void restore_order() const {
        std::vector<E*> now_sorted;
        std::vector<E*> before_sorted;
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            LINKED_LIST_MM<E>& list = *lists_[i];
            const auto first = items_.begin() + static_cast<std::ptrdiff_t>(starts_[i]);
            const auto last =
                i + 1 < lists_.size() ? items_.begin() + static_cast<std::ptrdiff_t>(starts_[i + 1]) : items_.end();
            const std::vector<E*>& now = list.items();
            if (now.size() != static_cast<std::size_t>(last - first)) continue;  // other members
            if (std::equal(first, last, now.begin())) continue;  // the same order
            now_sorted.assign(now.begin(), now.end());
            before_sorted.assign(first, last);
            std::sort(now_sorted.begin(), now_sorted.end());
            std::sort(before_sorted.begin(), before_sorted.end());
            if (now_sorted != before_sorted) continue;
            list.wipe_out();
            for (auto it = first; it != last; ++it) list.extend(*it);
        }
    }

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

    // Works out the deletions; false when the deletion handler would not
    // delete every state as asked, and the command must not run. It would:
    // states of the machine's list, each once, not of a default machine, an
    // initial state only as the machine's last state, and every transition
    // in a state's list starting or ending at it.
    bool prepare();

    // Runs what prepare worked out (a Redo works it out again); when the
    // model no longer allows it, nothing changes and the reason is the
    // deletion handler's.
    void do_execute() override;
    void do_undo() override;
    // As a deletion group: the caption of the last deletion.
    QString description() const override;

private:
    MM_ROLE_FSM* fsm_;
    std::vector<MM_STATE*> states_;
    bool prepared_ = false;
    std::vector<MM_ELEMENT*> deleted_;  // in the order of the deletions
    std::vector<MM_STATE*> neighbours_;  // states that stay but lose transitions
    std::vector<MM_METHOD*> methods_;  // the methods of the deleted transitions
    // While prepared: each state's place in the order, and the transitions
    // that go.
    ELEMENT_MARKS<MM_STATE> doomed_;
    ELEMENT_MARKS<MM_TRANSITION> gone_;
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

// New transitions of one machine, made and added in order as the creation
// handler's single additions make and add them, each after the transition
// rule test.
class BULK_ADD_TRANSITIONS : public COMMAND {
public:
    struct PLANNED {
        MM_STATE* from_state;
        MM_STATE* to_state;
        MM_METHOD* method;
    };
    BULK_ADD_TRANSITIONS(MAIN_EVH* main_evh, MM_ROLE_FSM* fsm, std::vector<PLANNED> planned);

    // Whether every planned transition passes the rule test (both states of
    // the machine, which is one of the model, a method of the model that is
    // the machine's object type's own, and the states' kinds allowed as the
    // ends of a transition); only then are the transitions made, one id each
    // in plan order, and true returned. A creator that can make no more
    // leaves the rest unmade (failed()).
    bool prepare();
    bool failed() const { return !failure_.no_error(); }
    // The creator's reason.
    const MM_ERROR& failure() const { return failure_; }
    const std::vector<MM_TRANSITION*>& transitions() const { return made_; }
    // Once the transitions are made, the room of the plan, emptied, for the
    // maker's next plan (the command keeps it until then); empty before.
    std::vector<PLANNED> take_plan_room() {
        if (made_.empty()) return {};
        std::vector<PLANNED> room = std::move(planned_);
        room.clear();
        return room;
    }

    // A refusal (a Redo on a changed model) puts back what was added and
    // reports as the single addition does.
    void do_execute() override;
    void do_undo() override;
    // As a creation group: the caption of the first addition.
    QString description() const override;

private:
    // The first planned (or made) transition the rule test refuses, or -1;
    // leaves the kinds of the machine's states in kinds_.
    int first_refused();

    MM_ROLE_FSM* fsm_;
    std::vector<PLANNED> planned_;  // until the transitions are made
    std::vector<MM_TRANSITION*> made_;
    bool prepared_ = false;
    ELEMENT_MARKS<MM_STATE> kinds_;
    std::vector<MM_STATE*> lists_of_states_order_;  // while running: the states whose lists change
    MM_ERROR failure_;
    bool added_ = false;  // every transition made, by the last run
    BULK_SAVED_LISTS<MM_TRANSITION> saved_;
};
