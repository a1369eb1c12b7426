#include "statemachines/check_fsm_evh.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace {

bool is_initial(const MM_STATE* s) {
    return dynamic_cast<const MM_INITIAL_STATE*>(s) != nullptr;
}

bool is_final(const MM_STATE* s) {
    return dynamic_cast<const MM_FINAL_STATE*>(s) != nullptr;
}

// Marks s and everything the walk reaches from it. forward follows
// transitions from their from-state to their to-state, backward the other
// way. An explicit stack keeps the depth of the walk off the call stack.
void mark_reachable(MM_STATE* s, bool forward) {
    if (!s) return;
    auto marked = [forward](const MM_STATE* x) { return forward ? x->forward_accessible : x->backward_accessible; };
    auto mark = [forward](MM_STATE* x) {
        if (forward)
            x->set_forward_accessible(true);
        else
            x->set_backward_accessible(true);
    };
    std::vector<MM_STATE*> stack{s};
    mark(s);
    while (!stack.empty()) {
        MM_STATE* x = stack.back();
        stack.pop_back();
        for (MM_TRANSITION* t : x->transition_list) {
            if (!t) continue;
            MM_STATE* near_end = forward ? t->from_state : t->to_state;
            MM_STATE* far_end = forward ? t->to_state : t->from_state;
            if (near_end != x || !far_end || marked(far_end)) continue;
            mark(far_end);
            stack.push_back(far_end);
        }
    }
}


// A table from states to small numbers, open addressing on the pointers:
// far smaller and closer together than the states themselves.
class STATE_NUMBERS {
public:
    explicit STATE_NUMBERS(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected + 2) capacity *= 2;
        slots_.assign(capacity, SLOT{});
    }
    // The state's number, or -1 when it has none.
    int find(const MM_STATE* s) const {
        for (std::size_t i = start(s);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].state == s) return slots_[i].number;
            if (!slots_[i].state) return -1;
        }
    }
    // The state's number; a state without one gets `next`.
    int number(const MM_STATE* s, int next) {
        for (std::size_t i = start(s);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].state == s) return slots_[i].number;
            if (!slots_[i].state) {
                slots_[i] = {s, next};
                if (++used_ * 2 > slots_.size()) grow();
                return next;
            }
        }
    }

private:
    struct SLOT {
        const MM_STATE* state = nullptr;
        int number = -1;
    };
    std::size_t start(const MM_STATE* s) const {
        auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s));
        key ^= key >> 29;
        key *= 0xbf58476d1ce4e5b9ULL;
        key ^= key >> 32;
        return static_cast<std::size_t>(key) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<SLOT> old = std::move(slots_);
        slots_.assign(old.size() * 2, SLOT{});
        used_ = 0;
        for (const SLOT& slot : old)
            if (slot.state) number(slot.state, slot.number);
    }
    std::vector<SLOT> slots_;
    std::size_t used_ = 0;
};

// A set of the few methods of a machine: a short list searched in turn,
// a hash set once it grows long.
class METHOD_SET {
public:
    void insert(const MM_METHOD* m) {
        if (any_ && m == last_) return;
        any_ = true;
        last_ = m;
        if (!many_.empty()) {
            many_.insert(m);
            return;
        }
        if (std::find(few_.begin(), few_.end(), m) != few_.end()) return;
        few_.push_back(m);
        if (few_.size() > 32) many_.insert(few_.begin(), few_.end());
    }
    bool contains(const MM_METHOD* m) const {
        if (!many_.empty()) return many_.count(m) > 0;
        return std::find(few_.begin(), few_.end(), m) != few_.end();
    }

private:
    bool any_ = false;
    const MM_METHOD* last_ = nullptr;  // the method inserted last, while any_
    std::vector<const MM_METHOD*> few_;
    std::unordered_set<const MM_METHOD*> many_;
};

// True when the method is the method of another of the listed transitions
// (a transition listed twice counts twice).
bool repeated_among(const MM_METHOD* method, const std::vector<const MM_METHOD*>& methods) {
    int seen = 0;
    for (const MM_METHOD* m : methods)
        if (m == method && ++seen > 1) return true;
    return false;
}

// Marks from the start numbers over the edges of the compact form (edges of
// state i: targets[first[i] .. first[i + 1])).
void walk(const std::vector<int>& first, const std::vector<int>& targets, const std::vector<int>& starts,
          std::vector<char>& reached) {
    std::vector<int> stack;
    for (int s : starts) {
        if (reached[static_cast<std::size_t>(s)]) continue;
        reached[static_cast<std::size_t>(s)] = 1;
        stack.push_back(s);
        while (!stack.empty()) {
            const auto x = static_cast<std::size_t>(stack.back());
            stack.pop_back();
            for (int e = first[x]; e < first[x + 1]; ++e) {
                const int y = targets[static_cast<std::size_t>(e)];
                if (reached[static_cast<std::size_t>(y)]) continue;
                reached[static_cast<std::size_t>(y)] = 1;
                stack.push_back(y);
            }
        }
    }
}

}  // namespace

CHECK_FSM_EVH::CHECK_FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh)
    : main_evh(main_evh), mm_db(mm_db), error(error) {}

void CHECK_FSM_EVH::check_accessibility(MM_ROLE_FSM* m) {
    if (!m) return;
    // One pass over the states and their transitions gathers the machine in
    // compact form (states numbered, the machine's in list order first, then
    // any other state a transition leads to), sets the conflict flags and
    // collects the methods used. The walks then run on the compact form, and
    // the marks go back to the states at the end; the result is the one of
    // the separate steps: reset, mark_forward_from_initial,
    // mark_backward_from_finals, mark_non_determinism,
    // compute_not_used_events.
    const std::size_t listed = static_cast<std::size_t>(m->state_list.count());
    STATE_NUMBERS numbers(listed);
    std::vector<MM_STATE*> states;
    states.reserve(listed);
    for (MM_STATE* s : m->state_list) {
        if (!s) continue;
        if (numbers.number(s, static_cast<int>(states.size())) == static_cast<int>(states.size())) states.push_back(s);
    }
    const std::size_t own = states.size();  // the machine's states
    MM_STATE* start = start_state(m);
    std::vector<int> finals;
    std::vector<int> forward_first{0}, forward_targets, backward_first{0}, backward_targets;
    METHOD_SET used;
    std::vector<const MM_METHOD*> leaving;
    auto number_of = [&](MM_STATE* s) {
        const int n = numbers.number(s, static_cast<int>(states.size()));
        if (n == static_cast<int>(states.size())) states.push_back(s);
        return n;
    };
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The states and transitions a few steps ahead are fetched while this
        // one is worked on: the walk over the model's objects is bound by
        // the memory, not the work.
        if (i + 4 < states.size()) __builtin_prefetch(&states[i + 4]->transition_list);
        if (i + 2 < states.size())
            for (MM_TRANSITION* t : states[i + 2]->transition_list) __builtin_prefetch(t);
        MM_STATE* s = states[i];
        const bool in_machine = i < own;
        if (in_machine && is_final(s)) finals.push_back(static_cast<int>(i));
        leaving.clear();
        for (MM_TRANSITION* t : s->transition_list) {
            if (!t) continue;
            if (in_machine) used.insert(t->method);
            if (t->from_state == s) {
                leaving.push_back(t->method);
                if (t->to_state) forward_targets.push_back(number_of(t->to_state));
            }
            if (t->to_state == s && t->from_state) backward_targets.push_back(number_of(t->from_state));
        }
        forward_first.push_back(static_cast<int>(forward_targets.size()));
        backward_first.push_back(static_cast<int>(backward_targets.size()));
        if (!in_machine || leaving.empty()) continue;
        if (leaving.size() <= 16) {
            for (MM_TRANSITION* t : s->transition_list)
                if (t && t->from_state == s) t->set_non_determinism(!repeated_among(t->method, leaving));
        } else {
            mark_state_non_determinism(s);
        }
    }

    // A state outside the machine that already carries a mark is not walked
    // through, as the separate steps leave it.
    std::vector<char> forward(states.size(), 0), backward(states.size(), 0);
    for (std::size_t i = own; i < states.size(); ++i) {
        forward[i] = states[i]->forward_accessible ? 1 : 0;
        backward[i] = states[i]->backward_accessible ? 1 : 0;
    }
    if (start) walk(forward_first, forward_targets, {numbers.find(start)}, forward);
    walk(backward_first, backward_targets, finals, backward);
    for (std::size_t i = 0; i < states.size(); ++i) {
        states[i]->set_forward_accessible(forward[i] != 0);
        states[i]->set_backward_accessible(backward[i] != 0);
    }

    QString text = QStringLiteral("");
    if (m->o_type) {
        for (MM_METHOD* method : m->o_type->method_list) {
            if (!method || used.contains(method)) continue;
            text += QLatin1Char('\n');
            if (MM_EVENT* e = method->for_event()) text += e->name();
        }
    }
    m->set_not_used_events(text);
}

MM_STATE* CHECK_FSM_EVH::start_state(const MM_ROLE_FSM* m) {
    if (!m) return nullptr;
    MM_STATE* start = nullptr;
    for (MM_STATE* s : m->state_list)
        if (is_initial(s)) start = s;
    return start;
}

void CHECK_FSM_EVH::mark_forward_from_initial(MM_ROLE_FSM* m) {
    if (MM_STATE* start = start_state(m)) mark_forward(start);
}

void CHECK_FSM_EVH::mark_forward(MM_STATE* s) {
    mark_reachable(s, true);
}

void CHECK_FSM_EVH::mark_backward_from_finals(MM_ROLE_FSM* m) {
    if (!m) return;
    for (MM_STATE* s : m->state_list)
        if (is_final(s) && !s->backward_accessible) mark_backward(s);
}

void CHECK_FSM_EVH::mark_backward(MM_STATE* s) {
    mark_reachable(s, false);
}

void CHECK_FSM_EVH::mark_non_determinism(MM_ROLE_FSM* m) {
    if (!m) return;
    for (MM_STATE* s : m->state_list) mark_state_non_determinism(s);
}

void CHECK_FSM_EVH::mark_state_non_determinism(MM_STATE* s) {
    if (!s) return;
    // The methods seen once and those seen again among the leaving
    // transitions; a transition is free of conflict when its method was seen
    // once only.
    QSet<const MM_METHOD*> seen;
    QSet<const MM_METHOD*> repeated;
    for (MM_TRANSITION* t : s->transition_list) {
        if (!t || t->from_state != s) continue;
        if (seen.contains(t->method))
            repeated.insert(t->method);
        else
            seen.insert(t->method);
    }
    for (MM_TRANSITION* t : s->transition_list)
        if (t && t->from_state == s) t->set_non_determinism(!repeated.contains(t->method));
}

void CHECK_FSM_EVH::compute_not_used_events(MM_ROLE_FSM* m) {
    if (!m) return;
    std::unordered_set<const MM_METHOD*> used;
    for (MM_STATE* s : m->state_list)
        for (MM_TRANSITION* t : s->transition_list)
            if (t) used.insert(t->method);
    QString text = QStringLiteral("");
    if (m->o_type) {
        for (MM_METHOD* method : m->o_type->method_list) {
            if (!method || used.count(method)) continue;
            text += QLatin1Char('\n');
            if (MM_EVENT* e = method->for_event()) text += e->name();
        }
    }
    m->set_not_used_events(text);
}
