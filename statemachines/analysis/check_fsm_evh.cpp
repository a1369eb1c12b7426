#include "statemachines/analysis/check_fsm_evh.h"
#include "statemachines/analysis/state_kinds.h"
#include "model/mm_element_sets.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>
namespace {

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

}  // namespace

// Whether the states of a class are initial or final states. The answer
// depends on the class alone, so it is asked once per class met.
class CHECK_FSM_STATE_KINDS {
public:
    static constexpr char initial = 1;
    static constexpr char final_state = 2;
    // The kind of s, whose class is `type`.
    char kind(const std::type_info& type, const MM_STATE* s) {
        for (const auto& [known, k] : known_)
            if (known == &type) return k;
        const char k = static_cast<char>((is_initial_state(s) ? initial : 0) | (is_final_state(s) ? final_state : 0));
        known_.emplace_back(&type, k);
        return k;
    }
    void clear() { known_.clear(); }

private:
    std::vector<std::pair<const std::type_info*, char>> known_;
};

// A machine as numbers: its states (the machine's own in list order first,
// then every other state a transition leads to or comes from), and the edges
// of each state (edges of state i: targets[first[i] .. first[i + 1]))
// forward along the transitions it leaves and backward along those it
// enters.
//
// The gathering reads each list once, in one pass over the states. It notes
// each state's number, and for each transition the number of the end whose
// list it read the transition from, so that the number of the other end of a
// transition costs no search and, while the numbers stay as they were, no
// read of the other state either. The notes are kept in arrays at the
// elements' dense indexes (a note counts only where `states` confirms it).
// The methods the machine's lists use are kept beside it, and the conflict
// flags are written while a state's transitions are at hand. The check
// handler keeps its gathering from one check to the next, so that checking
// a machine again allocates nothing.
class CHECK_FSM_GRAPH {
public:
    std::vector<MM_STATE*> states;
    std::size_t own = 0;  // the machine's states: numbers 0 .. own - 1
    int start = -1;  // the last initial state of the machine's list
    std::vector<int> finals;
    std::vector<int> starts;  // room for the start of the forward walk
    std::vector<int> forward_first, forward_targets, backward_first, backward_targets;
    std::vector<unsigned char> forward, backward;  // room for the walks' marks
    std::vector<int> breadth, next_breadth;  // room for the walks
    MM_POINTER_SET<MM_METHOD> used_methods;  // by a transition of the machine's states

    // Gathers the machine, in place of the one gathered before, and sets the
    // conflict flag of every transition leaving one of its states.
    void gather(const MM_ROLE_FSM* m) {
        states.clear();
        start = -1;
        finals.clear();
        forward_first.clear();
        backward_first.clear();
        forward_n_ = backward_n_ = 0;
        kinds_.clear();
        start_afresh(used_methods, 16);
        // The machine's states are numbered first, so that the other end of
        // a transition between two of them is found numbered.
        for (MM_STATE* s : m->state_list) {
            if (!s) continue;
            const std::size_t before = states.size();
            const int i = number_of(s);
            const MM_STATE& state = *s;
            const char k = kinds_.kind(typeid(state), s);
            if (k & CHECK_FSM_STATE_KINDS::initial) start = i;
            if ((k & CHECK_FSM_STATE_KINDS::final_state) && states.size() > before) finals.push_back(i);
        }
        own = states.size();
        // The list grows while it is read: states of other machines join
        // at the end, and the walks may pass through them.
        for (std::size_t i = 0; i < states.size(); ++i) {
            // The transitions of the next state are asked for while this
            // state's are at work: they lie apart in memory, and the work
            // on each waits for it.
            if (i + 1 < states.size()) {
                for (const MM_TRANSITION* t : states[i + 1]->transition_list.items())
                    if (t) __builtin_prefetch(&t->to_state);
            }
            gather_state(i);
        }
        forward_first.push_back(static_cast<int>(forward_n_));
        backward_first.push_back(static_cast<int>(backward_n_));
        forward_targets.resize(forward_n_);
        backward_targets.resize(backward_n_);
    }

private:
    CHECK_FSM_STATE_KINDS kinds_;
    std::vector<MM_TRANSITION*> leaving_;  // the entries leaving the state at work
    MM_POINTER_MAP<MM_METHOD, int> counts_{16};
    // The notes of the states and transitions met, kept from one gathering
    // to the next.
    MM_WALK_NOTES<MM_STATE, int> state_notes_;
    MM_WALK_NOTES<MM_TRANSITION, int> transition_notes_;
    std::size_t forward_n_ = 0, backward_n_ = 0;

    // Empties a table for about `expected` entries: one kept from a much
    // larger machine is made anew, so that its size does not set the cost
    // of every later gathering.
    template <class TABLE>
    static void start_afresh(TABLE& table, std::size_t expected) {
        if (table.capacity() > 8 * (2 * expected + 16))
            table = TABLE(expected);
        else {
            table.clear();
            table.reserve(expected);
        }
    }

    // Whether n is the number of s in this gathering.
    bool numbered(int n, const MM_STATE* s) const {
        return static_cast<unsigned>(n) < states.size() && states[static_cast<std::size_t>(n)] == s;
    }

    // The state's number in this gathering; a state met for the first time
    // is numbered after all others.
    int number_of(MM_STATE* s) {
        int& note = state_notes_.of(s);  // the number + 1; 0 for none
        if (numbered(note - 1, s)) return note - 1;
        note = static_cast<int>(states.size()) + 1;
        states.push_back(s);
        return note - 1;
    }

    // The number of `other`, the end of t that is not the state numbered i
    // whose list is read, as the visit from the other end left it in t when
    // it still names that state (from this gathering, or from one before
    // that numbered the states alike), so that the other state is not read;
    // t then keeps i for the visit from the other end.
    int number_at(MM_TRANSITION* t, MM_STATE* other, std::size_t i) {
        int& note = transition_notes_.of(t);  // the number + 1; 0 for none
        const int kept = note - 1;
        note = static_cast<int>(i) + 1;
        if (numbered(kept, other)) return kept;
        return number_of(other);
    }

    // The edges of the state numbered i; for a state of the machine also
    // the methods used and the conflict flags.
    void gather_state(std::size_t i) {
        const MM_STATE* s = states[i];
        const bool in_machine = i < own;
        const std::vector<MM_TRANSITION*>& items = s->transition_list.items();
        forward_first.push_back(static_cast<int>(forward_n_));
        backward_first.push_back(static_cast<int>(backward_n_));
        // Every entry gives at most one edge each way.
        if (forward_targets.size() < forward_n_ + items.size()) forward_targets.resize(2 * (forward_n_ + items.size()));
        if (backward_targets.size() < backward_n_ + items.size())
            backward_targets.resize(2 * (backward_n_ + items.size()));
        int* const fwd = forward_targets.data();
        int* const bwd = backward_targets.data();
        std::size_t fn = forward_n_, bn = backward_n_;
        leaving_.clear();
        const MM_METHOD* last_used = nullptr;
        for (MM_TRANSITION* t : items) {
            if (!t) continue;
            MM_STATE* const from = t->from_state;
            MM_STATE* const to = t->to_state;
            if (in_machine) {
                if (MM_METHOD* method = t->method; method && method != last_used) {
                    used_methods.insert(method);
                    last_used = method;
                }
                if (from == s) leaving_.push_back(t);
            }
            if (from == s) {
                if (!to) continue;
                if (to == s) {
                    fwd[fn++] = static_cast<int>(i);
                    bwd[bn++] = static_cast<int>(i);
                    continue;
                }
                fwd[fn++] = number_at(t, to, i);
            } else if (to == s && from) {
                bwd[bn++] = number_at(t, from, i);
            }
        }
        forward_n_ = fn;
        backward_n_ = bn;
        if (in_machine) flag_conflicts();
    }

    // A leaving transition is free of conflict when no other entry leaving
    // the state has its method. A state leaves by few transitions, so they
    // are compared pairwise; many are counted.
    void flag_conflicts() {
        const std::size_t n = leaving_.size();
        if (n <= 4) {
            // The usual case, compared without inner loops: the places no
            // transition fills hold addresses that no method has.
            static const char unused[4] = {};
            const void* methods[4] = {unused, unused + 1, unused + 2, unused + 3};
            for (std::size_t a = 0; a < n; ++a) methods[a] = leaving_[a]->method;
            for (std::size_t a = 0; a < n; ++a) {
                const void* m = methods[a];
                const int same = (m == methods[0]) + (m == methods[1]) + (m == methods[2]) + (m == methods[3]);
                leaving_[a]->set_non_determinism(same == 1);
            }
            return;
        }
        if (n <= 16) {
            MM_METHOD* methods[16];
            for (std::size_t a = 0; a < n; ++a) methods[a] = leaving_[a]->method;
            for (std::size_t a = 0; a < n; ++a) {
                int same = 0;
                for (std::size_t b = 0; b < n; ++b) same += methods[a] == methods[b];
                leaving_[a]->set_non_determinism(same == 1);
            }
            return;
        }
        counts_ = MM_POINTER_MAP<MM_METHOD, int>(n);
        int without_method = 0;
        for (MM_TRANSITION* t : leaving_) ++(t->method ? counts_[t->method] : without_method);
        for (MM_TRANSITION* t : leaving_)
            t->set_non_determinism((t->method ? counts_[t->method] : without_method) == 1);
    }
};

namespace {

// Marks from the start numbers over the edges of the compact form (edges of
// state i: targets[first[i] .. first[i + 1])), one breadth of the walk at a
// time. The states of a breadth are independent of each other, so their
// loads overlap; a state joins the next breadth without a branch, and the
// first few edges of a state are taken without one too (a missing edge is
// one to the state itself, which changes nothing), so that the number of a
// state's edges, which differs from state to state, decides no branch in
// the usual case.
void walk(const std::vector<int>& first_v, std::vector<int>& targets_v, const std::vector<int>& starts,
          std::vector<unsigned char>& reached_v, std::vector<int>& breadth, std::vector<int>& next) {
    constexpr int few = 4;
    // Each state joins a breadth once, and one more place takes the write
    // of a state that does not join.
    breadth.resize(reached_v.size() + 1);
    next.resize(reached_v.size() + 1);
    const std::size_t edges = targets_v.size();
    targets_v.resize(edges + few, 0);  // read past the last state's edges, never taken
    const int* const first = first_v.data();
    const int* const targets = targets_v.data();
    unsigned char* const reached = reached_v.data();
    std::size_t count = 0;
    for (int s : starts) {
        if (reached[s]) continue;
        reached[s] = 1;
        breadth[count++] = s;
    }
    while (count > 0) {
        const int* const from = breadth.data();
        int* const to = next.data();
        std::size_t n = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const int x = from[k];
            const int begin = first[x];
            const int end = first[x + 1];
            for (int j = 0; j < few; ++j) {
                // Read whether taken or not, and chosen by a mask: a read
                // under a condition is compiled into a branch.
                const int candidate = targets[begin + j];
                const int taken = -static_cast<int>(begin + j < end);
                const int y = (candidate & taken) | (x & ~taken);
                to[n] = y;
                n += reached[y] ^ 1u;
                reached[y] = 1;
            }
            for (int e = begin + few; e < end; ++e) {
                const int y = targets[e];
                to[n] = y;
                n += reached[y] ^ 1u;
                reached[y] = 1;
            }
        }
        count = n;
        std::swap(breadth, next);
    }
    targets_v.resize(edges);
}

}  // namespace

CHECK_FSM_EVH::CHECK_FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh)
    : main_evh(main_evh), mm_db(mm_db), error(error) {}

CHECK_FSM_EVH::~CHECK_FSM_EVH() = default;

void CHECK_FSM_EVH::check_accessibility(MM_ROLE_FSM* m) {
    if (!m) return;
    // The machine is gathered once into numbers (setting the conflict flags
    // on the way), the walks run on the numbers, and only the marks go back
    // to the states. The result is the one of the separate steps: reset,
    // mark_forward_from_initial, mark_backward_from_finals,
    // mark_non_determinism, compute_not_used_events.
    if (!graph_) graph_ = std::make_unique<CHECK_FSM_GRAPH>();
    CHECK_FSM_GRAPH& g = *graph_;
    g.gather(m);

    // A state outside the machine that already carries a mark is not walked
    // through, as the separate steps leave it.
    std::vector<unsigned char>& forward = g.forward;
    std::vector<unsigned char>& backward = g.backward;
    forward.assign(g.states.size(), 0);
    backward.assign(g.states.size(), 0);
    for (std::size_t i = g.own; i < g.states.size(); ++i) {
        forward[i] = g.states[i]->forward_accessible ? 1 : 0;
        backward[i] = g.states[i]->backward_accessible ? 1 : 0;
    }
    if (g.start >= 0) {
        g.starts.assign(1, g.start);
        walk(g.forward_first, g.forward_targets, g.starts, forward, g.breadth, g.next_breadth);
    }
    walk(g.backward_first, g.backward_targets, g.finals, backward, g.breadth, g.next_breadth);
    for (std::size_t i = 0; i < g.states.size(); ++i) {
        g.states[i]->set_forward_accessible(forward[i] != 0);
        g.states[i]->set_backward_accessible(backward[i] != 0);
    }

    QString text = QStringLiteral("");
    if (m->o_type) {
        for (MM_METHOD* method : m->o_type->method_list) {
            if (!method || g.used_methods.contains(method)) continue;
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
        if (is_initial_state(s)) start = s;
    return start;
}

void CHECK_FSM_EVH::mark_forward_from_initial(MM_ROLE_FSM* m) {
    if (MM_STATE* start = start_state(m)) mark_forward(start);
}

void CHECK_FSM_EVH::mark_forward(MM_STATE* s) { mark_reachable(s, true); }

void CHECK_FSM_EVH::mark_backward_from_finals(MM_ROLE_FSM* m) {
    if (!m) return;
    for (MM_STATE* s : m->state_list)
        if (is_final_state(s) && !s->backward_accessible) mark_backward(s);
}

void CHECK_FSM_EVH::mark_backward(MM_STATE* s) { mark_reachable(s, false); }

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
