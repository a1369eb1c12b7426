#include "statemachines/check_fsm_evh.h"

#include <QSet>

#include <unordered_set>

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

}  // namespace

CHECK_FSM_EVH::CHECK_FSM_EVH(MM_DB* mm_db, MM_ERROR* error, MAIN_EVH* main_evh)
    : main_evh(main_evh), mm_db(mm_db), error(error) {}

void CHECK_FSM_EVH::check_accessibility(MM_ROLE_FSM* m) {
    if (!m) return;
    for (MM_STATE* s : m->state_list) {
        s->set_forward_accessible(false);
        s->set_backward_accessible(false);
    }
    mark_forward_from_initial(m);
    mark_backward_from_finals(m);
    mark_non_determinism(m);
    compute_not_used_events(m);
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
