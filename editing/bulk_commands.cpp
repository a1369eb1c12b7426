#include "editing/bulk_commands.h"

#include "editing/at_tests.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "model/mm_pointer_set.h"

#include <algorithm>
#include <utility>

namespace {

bool bulk_is_initial(const MM_STATE* s) {
    return dynamic_cast<const MM_INITIAL_STATE*>(s) != nullptr;
}

bool bulk_is_final(const MM_STATE* s) {
    return dynamic_cast<const MM_FINAL_STATE*>(s) != nullptr;
}

// The list without the elements that keep refuses, the others in their order.
template <class E, class KEEP>
void bulk_keep_only(LINKED_LIST_MM<E>& list, KEEP keep) {
    const std::vector<E*> all = list.items();
    list.wipe_out();
    for (E* e : all)
        if (keep(e)) list.extend(e);
}

// Whether the transition rule test lets a transition join the two states
// (the kinds of the ends alone).
bool bulk_ends_allowed(const MM_STATE* from, const MM_STATE* to) {
    if (bulk_is_final(from)) return false;
    return !bulk_is_initial(to);
}

}  // namespace

template <class E>
void BULK_SAVED_LISTS<E>::restore() const {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        LINKED_LIST_MM<E>& list = *lists_[i];
        const auto first = items_.begin() + static_cast<std::ptrdiff_t>(starts_[i]);
        const auto last = i + 1 < lists_.size() ? items_.begin() + static_cast<std::ptrdiff_t>(starts_[i + 1])
                                                : items_.end();
        const std::vector<E*>& now = list.items();
        if (now.size() == static_cast<std::size_t>(last - first) && std::equal(first, last, now.begin())) continue;
        list.wipe_out();
        for (auto it = first; it != last; ++it) list.extend(*it);
    }
}

template class BULK_SAVED_LISTS<MM_STATE>;
template class BULK_SAVED_LISTS<MM_TRANSITION>;

// ---------------------------------------------------------------------------
// BULK_DELETE_STATES

BULK_DELETE_STATES::BULK_DELETE_STATES(MAIN_EVH* evh, MM_ROLE_FSM* fsm, std::vector<MM_STATE*> states)
    : COMMAND(evh, true), fsm_(fsm), states_(std::move(states)) {}

bool BULK_DELETE_STATES::allowed(const MM_ROLE_FSM* fsm, const std::vector<MM_STATE*>& states) {
    if (!fsm || fsm->is_default_fsm) return false;
    int remaining = fsm->state_list.count();
    MM_POINTER_SET<MM_STATE> asked(states.size());
    for (MM_STATE* s : states) {
        if (!s || s->role_fsm != fsm || !asked.insert(s).second || !fsm->state_list.has(s)) return false;
        if (bulk_is_initial(s) && remaining > 1) return false;
        --remaining;
        for (const MM_TRANSITION* t : s->transition_list)
            if (!t || (t->from_state != s && t->to_state != s)) return false;
    }
    return true;
}

void BULK_DELETE_STATES::do_execute() {
    deleted_.clear();
    saved_states_.clear();
    saved_transitions_.clear();
    if (!allowed(fsm_, states_)) {
        // The model is not what the command was made for: nothing changes,
        // and the reason is the deletion handler's.
        MM_STATE* first = states_.empty() ? nullptr : states_.front();
        error->set_error(fsm_ && fsm_->is_default_fsm ? DELETE_EVH::default_fsm_part_msg()
                                                     : DELETE_EVH::nothing_to_delete_msg(),
                         first, first ? first->name() : QString());
        main_evh->notify_delete(error);
        return;
    }
    MM_POINTER_SET<MM_STATE> doomed(states_.size());
    for (MM_STATE* s : states_) doomed.insert(s);
    MM_POINTER_SET<MM_TRANSITION> gone;
    std::vector<MM_STATE*> neighbours;
    MM_POINTER_SET<MM_STATE> neighbour_seen;
    std::vector<MM_METHOD*> methods;
    MM_POINTER_SET<MM_METHOD> method_seen;
    // Each state's transitions that an earlier state has not taken along,
    // last first, then the state.
    for (MM_STATE* s : states_) {
        const std::vector<MM_TRANSITION*>& held = s->transition_list.items();
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            MM_TRANSITION* t = *it;
            if (!gone.insert(t).second) continue;
            deleted_.push_back(t);
            for (MM_STATE* end : {t->from_state, t->to_state})
                if (end && !doomed.contains(end) && neighbour_seen.insert(end).second) neighbours.push_back(end);
            if (t->method && method_seen.insert(t->method).second) methods.push_back(t->method);
        }
        deleted_.push_back(s);
    }

    saved_states_.save(fsm_->state_list);
    for (MM_STATE* s : states_) saved_transitions_.save(s->transition_list);
    for (MM_STATE* s : neighbours) saved_transitions_.save(s->transition_list);
    for (MM_METHOD* m : methods) saved_transitions_.save(m->transition_list);

    bulk_keep_only(fsm_->state_list, [&doomed](MM_STATE* s) { return !doomed.contains(s); });
    for (MM_STATE* s : states_) s->transition_list.wipe_out();
    const auto stays = [&gone](MM_TRANSITION* t) { return !gone.contains(t); };
    for (MM_STATE* s : neighbours) bulk_keep_only(s->transition_list, stays);
    for (MM_METHOD* m : methods) bulk_keep_only(m->transition_list, stays);

    for (MM_ELEMENT* e : deleted_) main_evh->notify_delete(e);
    main_evh->request_idle_redraw();
    if (!deleted_.empty()) main_evh->create_evh->refresh_constraint_paths();
}

void BULK_DELETE_STATES::do_undo() {
    saved_states_.restore();
    saved_transitions_.restore();
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) main_evh->notify_add(*it);
    main_evh->request_idle_redraw();
}

QString BULK_DELETE_STATES::description() const {
    const MM_STATE* last = states_.empty() ? nullptr : states_.back();
    if (!last) return QStringLiteral("Delete ");
    return QStringLiteral("Delete ") + last->type_name() + QLatin1Char(' ') + last->name();
}

// ---------------------------------------------------------------------------
// BULK_ADD_STATES

BULK_ADD_STATES::BULK_ADD_STATES(MAIN_EVH* evh, MM_ROLE_FSM* fsm, std::vector<MM_STATE*> states)
    : COMMAND(evh, true), fsm_(fsm), states_(std::move(states)) {}

bool BULK_ADD_STATES::allowed(const MM_ROLE_FSM* fsm, const std::vector<MM_STATE*>& kinds) {
    if (!fsm) return false;
    int count = fsm->state_list.count();
    for (const MM_STATE* s : kinds) {
        if (!s) return false;
        if (bulk_is_initial(s) ? count >= 1 : count == 0) return false;
        ++count;
    }
    return true;
}

void BULK_ADD_STATES::do_execute() {
    saved_.clear();
    added_.clear();
    if (!fsm_) return;
    saved_.save(fsm_->state_list);
    for (MM_STATE* s : states_) {
        if (!s || s->role_fsm != fsm_) continue;
        if (auto* initial = mm_as<MM_INITIAL_STATE>(s))
            AT_INITIAL_STATE(mm_db, error, initial).check_first_state();
        else
            AT_STATE(mm_db, error, s).check_initial_state_exists();
        if (!error->no_error()) {
            saved_.restore();
            added_.clear();
            main_evh->notify_add(error);
            main_evh->request_idle_redraw();
            return;
        }
        fsm_->state_list.extend(s);
        added_.push_back(s);
    }
    for (MM_STATE* s : added_) main_evh->notify_add(s);
    main_evh->request_idle_redraw();
}

void BULK_ADD_STATES::do_undo() {
    saved_.restore();
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) main_evh->notify_delete(*it);
    main_evh->request_idle_redraw();
}

QString BULK_ADD_STATES::description() const {
    const MM_STATE* first = states_.empty() ? nullptr : states_.front();
    if (!first) return QStringLiteral("Add ");
    return QStringLiteral("Add ") + first->type_name() + QLatin1Char(' ') + first->name();
}

// ---------------------------------------------------------------------------
// BULK_ADD_TRANSITIONS

BULK_ADD_TRANSITIONS::BULK_ADD_TRANSITIONS(MAIN_EVH* evh, std::vector<MM_TRANSITION*> transitions)
    : COMMAND(evh, true), transitions_(std::move(transitions)) {}

bool BULK_ADD_TRANSITIONS::allowed(const MM_DB* mm_db, const std::vector<std::pair<MM_STATE*, MM_STATE*>>& ends) {
    if (!mm_db) return false;
    const MM_ROLE_FSM* checked = nullptr;  // the last machine found in the model
    for (const auto& [from, to] : ends) {
        if (!from || !to) return false;
        MM_ROLE_FSM* machine = from->role_fsm;
        if (!machine || to->role_fsm != machine) return false;
        if (machine != checked) {
            if (!mm_db->role_fsm_list.has(machine)) return false;
            checked = machine;
        }
        if (!machine->state_list.has(from) || !machine->state_list.has(to)) return false;
        if (!bulk_ends_allowed(from, to)) return false;
    }
    return true;
}

void BULK_ADD_TRANSITIONS::do_execute() {
    saved_.clear();
    added_.clear();
    // Every list the transitions enter, once, before any of them.
    MM_POINTER_SET<MM_STATE> state_seen;
    MM_POINTER_SET<MM_METHOD> method_seen;
    for (MM_TRANSITION* t : transitions_) {
        if (!t) continue;
        for (MM_STATE* end : {t->from_state, t->to_state})
            if (end && state_seen.insert(end).second) saved_.save(end->transition_list);
        if (t->method && method_seen.insert(t->method).second) saved_.save(t->method->transition_list);
    }
    for (MM_TRANSITION* t : transitions_) {
        if (!t) continue;
        AT_TRANSITION test(mm_db, error, t);
        test.check_machine();
        if (error->no_error()) test.check_states();
        if (!error->no_error()) {
            saved_.restore();
            added_.clear();
            main_evh->notify_add(error);
            main_evh->request_idle_redraw();
            return;
        }
        // The lists of the transition's kind, in their order; a transition
        // from a state to itself is in that state's list once.
        t->from_state->transition_list.extend(t);
        if (t->to_state != t->from_state) t->to_state->transition_list.extend(t);
        if (t->method) t->method->transition_list.extend(t);
        added_.push_back(t);
    }
    for (MM_TRANSITION* t : added_) main_evh->notify_add(t);
    main_evh->request_idle_redraw();
}

void BULK_ADD_TRANSITIONS::do_undo() {
    saved_.restore();
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) main_evh->notify_delete(*it);
    main_evh->request_idle_redraw();
}

QString BULK_ADD_TRANSITIONS::description() const {
    const MM_TRANSITION* first = transitions_.empty() ? nullptr : transitions_.front();
    if (!first) return QStringLiteral("Add ");
    return QStringLiteral("Add ") + first->type_name() + QLatin1Char(' ') + first->name();
}
