#include "statemachines/analysis/check_fsm_evh.h"
#include "statemachines/analysis/state_kinds.h"
#include "model/mm_pointer_set.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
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

// Whether the states of a class are initial or final states. The answer
// depends on the class alone, so it is asked once per class met.
class STATE_KINDS {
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

private:
    std::vector<std::pair<const std::type_info*, char>> known_;
};

// A machine as numbers: its states (the machine's own in list order first,
// then every other state a transition leads to or comes from), the edges of
// each state (edges of state i: targets[first[i] .. first[i + 1])) forward
// along the transitions it leaves and backward along those it enters, and
// its methods as small numbers (0 is the null method).
//
// The model is read in chunks of states, in passes: the places of the
// chunk's transition lists, the lists' entries into one array, the ends and
// methods of those transitions, then the work on the copies. The first
// passes only load (and fetch the number slots the work will look at), so
// the loads of many states and transitions overlap; the branches of the
// work then decide on copies at hand instead of on loads still under way,
// and the conflict flags are written while the chunk's transitions are near.
//
// The buffers are kept from one gathering to the next, so that checking a
// machine again allocates nothing (and gives no memory back to the system
// only to ask for it again).
class CHECK_GRAPH {
public:
    std::vector<MM_STATE*> states;
    std::size_t own = 0;  // the machine's states: numbers 0 .. own - 1
    int start = -1;       // the last initial state of the machine's list
    std::vector<int> finals;
    std::vector<int> forward_first{0}, forward_targets, backward_first{0}, backward_targets;
    // Small numbers for the methods a check meets.
    MM_POINTER_MAP<MM_METHOD, int> method_numbers{16};
    std::vector<char> used{0};  // by method number: on a transition of the machine's states
    std::vector<char> forward, backward;  // room for the walks' marks
    std::vector<int> breadth, next_breadth;  // room for the walks

    // Gathers the machine, in place of the one gathered before, and sets the
    // conflict flag of every transition leaving one of its states.
    void gather(const MM_ROLE_FSM* m) {
        states.clear();
        own = 0;
        start = -1;
        finals.clear();
        forward_first.assign(1, 0);
        backward_first.assign(1, 0);
        forward_targets.clear();
        backward_targets.clear();
        method_numbers = MM_POINTER_MAP<MM_METHOD, int>(16);
        used.assign(1, 0);
        leaving_count_.clear();
        // A stamp no state carries yet (0 is that of a state never met; 64
        // bits do not run out).
        static unsigned long long last_stamp = 0;
        stamp_ = ++last_stamp;
        std::vector<int>& listed = listed_;  // the number of each state of the list, in list order
        listed.clear();
        for (MM_STATE* s : m->state_list)
            if (s) listed.push_back(number_of(s));
        own = states.size();
        types_.resize(own);
        for (std::size_t lo = 0; lo < states.size();) {
            const std::size_t hi = std::min(states.size(), lo + chunk);
            gather_chunk(lo, hi);
            lo = hi;
        }
        // The kinds of the machine's states, from their classes as the
        // gathering took them.
        STATE_KINDS kinds;
        std::vector<char>& kind = kind_;
        kind.resize(own);
        for (std::size_t i = 0; i < own; ++i) {
            kind[i] = kinds.kind(*types_[i], states[i]);
            if (kind[i] & STATE_KINDS::final_state) finals.push_back(static_cast<int>(i));
        }
        for (int k : listed)
            if (kind[static_cast<std::size_t>(k)] & STATE_KINDS::initial) start = k;
    }

private:
    static constexpr std::size_t chunk = 64;
    unsigned long long stamp_ = 0;
    std::vector<int> listed_;
    std::vector<char> kind_;  // by number, for the machine's states
    // The chunk's copies, one per entry of its states' transition lists.
    std::vector<MM_TRANSITION*> entries_;
    std::vector<std::size_t> ends_;  // per state of the chunk: end of its entries
    std::vector<MM_TRANSITION* const*> list_begin_, list_end_;
    std::vector<const std::type_info*> types_;  // by number, for the machine's states
    std::vector<const MM_STATE*> from_, to_;
    std::vector<const MM_METHOD*> method_;
    std::vector<int> method_number_;
    std::vector<int> leaving_count_;  // by method number, zero between states
    std::vector<std::size_t> leaving_;  // the entries leaving the state at work

    // The state's number in this gathering: kept in the state itself, so
    // that the other end of a transition is numbered without a search.
    int number_of(MM_STATE* s) {
        if (s->check_stamp == stamp_) return s->check_number;
        s->check_stamp = stamp_;
        s->check_number = static_cast<int>(states.size());
        states.push_back(s);
        return s->check_number;
    }
    int number_of(const MM_METHOD* method) {
        if (!method) return 0;
        const int next = static_cast<int>(used.size());
        const auto [slot, made] = method_numbers.emplace(method);
        if (made) *slot = next;
        const int n = *slot;
        if (n == next) {
            used.push_back(0);
            leaving_count_.resize(used.size(), 0);
        }
        return n;
    }

    void gather_chunk(std::size_t lo, std::size_t hi) {
        list_begin_.resize(hi - lo);
        list_end_.resize(hi - lo);
        ends_.resize(hi - lo);
        std::size_t count = 0;
        for (std::size_t i = lo; i < hi; ++i) {
            if (i < own) {
                const MM_STATE& state = *states[i];
                types_[i] = &typeid(state);
            }
            const auto& items = states[i]->transition_list.items();
            list_begin_[i - lo] = items.data();
            list_end_[i - lo] = items.data() + items.size();
            count += items.size();
            ends_[i - lo] = count;
        }
        entries_.resize(count);
        for (std::size_t i = 0, e = 0; i < hi - lo; ++i)
            for (MM_TRANSITION* const* t = list_begin_[i]; t != list_end_[i]; ++t) entries_[e++] = *t;
        from_.resize(count);
        to_.resize(count);
        method_.resize(count);
        method_number_.resize(count);
        for (std::size_t e = 0; e < count; ++e) {
            const MM_TRANSITION* t = entries_[e];
            from_[e] = t ? t->from_state : nullptr;
            to_[e] = t ? t->to_state : nullptr;
            method_[e] = t ? t->method : nullptr;
        }
        for (std::size_t i = lo, e = 0; i < hi; ++i)
            for (const MM_STATE* s = states[i]; e < ends_[i - lo]; ++e)
                if (const MM_STATE* other = from_[e] == s ? to_[e] : from_[e]) __builtin_prefetch(&other->check_stamp);
        leaving_count_.resize(used.size(), 0);
        // Room for every entry to give an edge; what is not used is cut off
        // at the end.
        std::size_t forward_n = forward_targets.size(), backward_n = backward_targets.size();
        forward_targets.resize(forward_n + count);
        backward_targets.resize(backward_n + count);
        leaving_.resize(count);
        std::size_t first = 0;
        for (std::size_t i = lo; i < hi; ++i) {
            const std::size_t last = ends_[i - lo];
            const MM_STATE* s = states[i];
            const char in_machine = i < own ? 1 : 0;
            std::size_t leaving_n = 0;
            for (std::size_t e = first; e < last; ++e) {
                if (!entries_[e]) continue;
                const std::size_t method = static_cast<std::size_t>(number_of(method_[e]));
                method_number_[e] = static_cast<int>(method);
                used[method] |= in_machine;
                // An entry of the state's list leaves it, enters it or both
                // (a loop); the other end is the state the edge leads to.
                const bool leaves = from_[e] == s;
                const bool enters = to_[e] == s && from_[e];
                const MM_STATE* other = leaves ? to_[e] : from_[e];
                leaving_[leaving_n] = e;
                leaving_n += leaves;
                if (!(leaves || enters) || !other) continue;
                const int n = number_of(const_cast<MM_STATE*>(other));
                forward_targets[forward_n] = n;
                forward_n += leaves;
                backward_targets[backward_n] = n;
                backward_n += enters;
            }
            forward_first.push_back(static_cast<int>(forward_n));
            backward_first.push_back(static_cast<int>(backward_n));
            // A leaving transition is free of conflict when no other entry
            // leaving the state has its method.
            if (in_machine) {
                for (std::size_t k = 0; k < leaving_n; ++k)
                    ++leaving_count_[static_cast<std::size_t>(method_number_[leaving_[k]])];
                for (std::size_t k = 0; k < leaving_n; ++k)
                    entries_[leaving_[k]]->set_non_determinism(
                        leaving_count_[static_cast<std::size_t>(method_number_[leaving_[k]])] == 1);
                for (std::size_t k = 0; k < leaving_n; ++k)
                    leaving_count_[static_cast<std::size_t>(method_number_[leaving_[k]])] = 0;
            }
            first = last;
        }
        forward_targets.resize(forward_n);
        backward_targets.resize(backward_n);
    }
};

// Marks from the start numbers over the edges of the compact form (edges of
// state i: targets[first[i] .. first[i + 1])), one breadth of the walk at a
// time: the states of a breadth are independent of each other, so their
// loads overlap, and a state joins the next breadth without a branch.
void walk(const std::vector<int>& first, const std::vector<int>& targets, const std::vector<int>& starts,
          std::vector<char>& reached, std::vector<int>& breadth, std::vector<int>& next) {
    breadth.clear();
    for (int s : starts) {
        if (reached[static_cast<std::size_t>(s)]) continue;
        reached[static_cast<std::size_t>(s)] = 1;
        breadth.push_back(s);
    }
    while (!breadth.empty()) {
        std::size_t room = 0;
        for (int x : breadth)
            room += static_cast<std::size_t>(first[static_cast<std::size_t>(x) + 1] - first[static_cast<std::size_t>(x)]);
        next.resize(room);
        std::size_t n = 0;
        for (int x : breadth) {
            const int end = first[static_cast<std::size_t>(x) + 1];
            for (int e = first[static_cast<std::size_t>(x)]; e < end; ++e) {
                const auto y = static_cast<std::size_t>(targets[static_cast<std::size_t>(e)]);
                next[n] = static_cast<int>(y);
                n += reached[y] ^ 1;
                reached[y] = 1;
            }
        }
        next.resize(n);
        std::swap(breadth, next);
    }
}

}  // namespace

CHECK_FSM_EVH::CHECK_FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh)
    : main_evh(main_evh), mm_db(mm_db), error(error) {}

void CHECK_FSM_EVH::check_accessibility(MM_ROLE_FSM* m) {
    if (!m) return;
    // The machine is gathered once into numbers (setting the conflict flags
    // on the way), the walks run on the numbers, and only the marks go back
    // to the states. The result is the one of the separate steps: reset,
    // mark_forward_from_initial, mark_backward_from_finals,
    // mark_non_determinism, compute_not_used_events.
    thread_local CHECK_GRAPH g;
    g.gather(m);

    // A state outside the machine that already carries a mark is not walked
    // through, as the separate steps leave it.
    std::vector<char>& forward = g.forward;
    std::vector<char>& backward = g.backward;
    forward.assign(g.states.size(), 0);
    backward.assign(g.states.size(), 0);
    for (std::size_t i = g.own; i < g.states.size(); ++i) {
        forward[i] = g.states[i]->forward_accessible ? 1 : 0;
        backward[i] = g.states[i]->backward_accessible ? 1 : 0;
    }
    if (g.start >= 0) walk(g.forward_first, g.forward_targets, {g.start}, forward, g.breadth, g.next_breadth);
    walk(g.backward_first, g.backward_targets, g.finals, backward, g.breadth, g.next_breadth);
    for (std::size_t i = 0; i < g.states.size(); ++i) {
        g.states[i]->set_forward_accessible(forward[i] != 0);
        g.states[i]->set_backward_accessible(backward[i] != 0);
    }

    QString text = QStringLiteral("");
    if (m->o_type) {
        for (MM_METHOD* method : m->o_type->method_list) {
            if (!method) continue;
            const int* numbered = g.method_numbers.find(method);
            const int k = numbered ? *numbered : -1;
            if (k > 0 && g.used[static_cast<std::size_t>(k)]) continue;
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

void CHECK_FSM_EVH::mark_forward(MM_STATE* s) {
    mark_reachable(s, true);
}

void CHECK_FSM_EVH::mark_backward_from_finals(MM_ROLE_FSM* m) {
    if (!m) return;
    for (MM_STATE* s : m->state_list)
        if (is_final_state(s) && !s->backward_accessible) mark_backward(s);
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
