#include "editing/bulk_commands.h"

#include "editing/at_tests.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "model/ac_creators.h"
#include "model/mm_element_sets.h"

#include <algorithm>
#include <climits>
#include <typeinfo>
#include <utility>

namespace {

// A plain state answers by its class alone, without a cast.
bool bulk_is_initial(const MM_STATE* s) {
    if (!s || typeid(*s) == typeid(MM_STATE)) return false;
    return mm_as<MM_INITIAL_STATE>(s) != nullptr;
}

bool bulk_is_final(const MM_STATE* s) {
    if (!s || typeid(*s) == typeid(MM_STATE)) return false;
    return mm_as<MM_FINAL_STATE>(s) != nullptr;
}

// The list without the elements that keep refuses, the others in their
// order, its cursor before the start. A list that none of its elements
// stays in is emptied; a few that leave a long list are taken out from the
// back (the list closes the gaps once); when many leave, the list is made
// again of those that stay.
template <class E, class KEEP>
void bulk_keep_only(LINKED_LIST_MM<E>& list, KEEP keep) {
    const std::vector<E*>& all = list.items();
    std::size_t leaving = 0;
    for (E* e : all)
        if (!keep(e)) ++leaving;
    if (leaving == all.size()) {
        list.wipe_out();
        return;
    }
    if (leaving * 4 <= all.size()) {
        std::vector<int> positions;  // from 1, in increasing order
        positions.reserve(leaving);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!keep(all[i])) positions.push_back(static_cast<int>(i) + 1);
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            list.go_i_th(*it);
            list.remove();
        }
        list.go_before();
        return;
    }
    std::vector<E*> staying;
    staying.reserve(all.size() - leaving);
    for (E* e : all)
        if (keep(e)) staying.push_back(e);
    list.wipe_out();
    for (E* e : staying) list.extend(e);
}

}  // namespace

template <class E>
void BULK_SAVED_LISTS<E>::restore() const {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        LINKED_LIST_MM<E>& list = *lists_[i];
        const auto first = items_.begin() + static_cast<std::ptrdiff_t>(starts_[i]);
        const auto last =
            i + 1 < lists_.size() ? items_.begin() + static_cast<std::ptrdiff_t>(starts_[i + 1]) : items_.end();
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

bool BULK_DELETE_STATES::prepare() {
    prepared_ = false;
    deleted_.clear();
    neighbours_.clear();
    methods_.clear();
    if (!fsm_ || fsm_->is_default_fsm) return false;
    // Per state of the machine: its place in the order of the deletions
    // (from 1), or -1 for a state that stays and loses transitions.
    doomed_ = ELEMENT_MARKS<MM_STATE>(fsm_->state_list);
    int remaining = fsm_->state_list.count();
    std::size_t held = 0;
    int low = INT_MAX;
    int high = INT_MIN;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        MM_STATE* s = states_[i];
        if (!s || s->role_fsm != fsm_ || doomed_.get(s) != 0) return false;
        doomed_.set(s, static_cast<int>(i) + 1);
        if (bulk_is_initial(s) && remaining > 1) return false;
        --remaining;
        for (const MM_TRANSITION* t : s->transition_list) {
            if (!t || (t->from_state != s && t->to_state != s)) return false;
            low = std::min(low, t->internal_id);
            high = std::max(high, t->internal_id);
            ++held;
        }
    }
    // Every state asked for is in the machine's list.
    std::size_t listed = 0;
    for (MM_STATE* s : fsm_->state_list)
        if (doomed_.get(s) > 0) ++listed;
    if (listed != states_.size()) return false;

    gone_ = ELEMENT_MARKS<MM_TRANSITION>(low, high, held);
    BULK_FIRST_MET<MM_METHOD> methods;
    deleted_.reserve(held + states_.size());
    // Each state's transitions that an earlier state has not taken along,
    // last first, then the state.
    for (MM_STATE* s : states_) {
        const std::vector<MM_TRANSITION*>& list = s->transition_list.items();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            MM_TRANSITION* t = *it;
            if (gone_.get(t) != 0) continue;
            gone_.set(t, 1);
            deleted_.push_back(t);
            MM_STATE* other = t->from_state == s ? t->to_state : t->from_state;
            // A state of another machine (a damaged model) may be listed
            // more than once; its list is then saved and cut again, to the
            // same effect.
            if (other && doomed_.get(other) == 0) {
                doomed_.set(other, -1);
                neighbours_.push_back(other);
            }
            methods.meet(t->method);
        }
        deleted_.push_back(s);
    }
    methods_ = methods.take();
    prepared_ = true;
    return true;
}

void BULK_DELETE_STATES::do_execute() {
    saved_states_.clear();
    saved_transitions_.clear();
    if (!prepared_ && !prepare()) {
        // The model is not what the command was made for: nothing changes,
        // and the reason is the deletion handler's.
        MM_STATE* first = states_.empty() ? nullptr : states_.front();
        error->set_error(fsm_ && fsm_->is_default_fsm ? DELETE_EVH::default_fsm_part_msg()
                                                      : DELETE_EVH::nothing_to_delete_msg(),
                         first, first ? first->name() : QString());
        main_evh->notify_delete(error);
        return;
    }
    prepared_ = false;  // a Redo works it out again

    std::size_t items = 0;
    for (MM_STATE* s : states_) items += static_cast<std::size_t>(s->transition_list.count());
    for (MM_STATE* s : neighbours_) items += static_cast<std::size_t>(s->transition_list.count());
    for (MM_METHOD* m : methods_) items += static_cast<std::size_t>(m->transition_list.count());
    saved_transitions_.reserve(states_.size() + neighbours_.size() + methods_.size(), items);
    saved_states_.save(fsm_->state_list);
    for (MM_STATE* s : states_) saved_transitions_.save(s->transition_list);
    for (MM_STATE* s : neighbours_) saved_transitions_.save(s->transition_list);
    for (MM_METHOD* m : methods_) saved_transitions_.save(m->transition_list);

    if (states_.size() == static_cast<std::size_t>(fsm_->state_list.count()))
        fsm_->state_list.wipe_out();
    else
        bulk_keep_only(fsm_->state_list, [this](MM_STATE* s) { return doomed_.get(s) <= 0; });
    for (MM_STATE* s : states_) s->transition_list.wipe_out();
    const auto stays = [this](MM_TRANSITION* t) { return gone_.get(t) == 0; };
    for (MM_STATE* s : neighbours_) bulk_keep_only(s->transition_list, stays);
    for (MM_METHOD* m : methods_) bulk_keep_only(m->transition_list, stays);
    // What is worked out again on a Redo is not kept meanwhile.
    doomed_ = ELEMENT_MARKS<MM_STATE>();
    gone_ = ELEMENT_MARKS<MM_TRANSITION>();
    neighbours_ = std::vector<MM_STATE*>();
    methods_ = std::vector<MM_METHOD*>();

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

namespace {

// The kinds of a machine's states as the transition rule sees them.
enum BULK_STATE_KIND : int { bulk_not_in_machine = 0, bulk_ordinary, bulk_initial, bulk_final };
// Added to a state's kind once its list is saved.
constexpr int bulk_list_saved = 8;

}  // namespace

BULK_ADD_TRANSITIONS::BULK_ADD_TRANSITIONS(MAIN_EVH* evh, MM_ROLE_FSM* fsm, std::vector<PLANNED> planned)
    : COMMAND(evh, true), fsm_(fsm), planned_(std::move(planned)), failure_(QString(), nullptr, QString()) {}

int BULK_ADD_TRANSITIONS::first_refused() {
    kinds_ = ELEMENT_MARKS<MM_STATE>();
    if (!fsm_ || !mm_db->role_fsm_list.has(fsm_)) return planned_.empty() && made_.empty() ? -1 : 0;
    kinds_ = ELEMENT_MARKS<MM_STATE>(fsm_->state_list);
    for (MM_STATE* s : fsm_->state_list)
        kinds_.set(s, bulk_is_initial(s) ? bulk_initial : bulk_is_final(s) ? bulk_final : bulk_ordinary);
    // The machine's object type lists the methods a transition may carry,
    // those of the model's list that are its own.
    MM_OBJECT_TYPE* owner = fsm_->o_type;
    // The answer for a method depends on the method alone: the few methods
    // of a plan are each asked once.
    std::vector<std::pair<const MM_METHOD*, bool>> method_answers;
    auto method_allowed = [this, owner, &method_answers](MM_METHOD* method) {
        for (const auto& [known, allowed] : method_answers)
            if (known == method) return allowed;
        const bool allowed =
            owner && method->in_o_type() == owner && owner->method_list.has(method) && mm_db->method_list.has(method);
        if (method_answers.size() < 16) method_answers.emplace_back(method, allowed);
        return allowed;
    };
    auto refused = [this, &method_allowed](const MM_STATE* from_state, const MM_STATE* to_state, MM_METHOD* method) {
        const int from = kinds_.get(from_state);
        const int to = kinds_.get(to_state);
        return !method || from == bulk_not_in_machine || to == bulk_not_in_machine || from_state->role_fsm != fsm_ ||
               to_state->role_fsm != fsm_ || from == bulk_final || to == bulk_initial || !method_allowed(method);
    };
    // Before the transitions are made the plan is tested, afterwards the
    // transitions themselves.
    for (std::size_t i = 0; i < planned_.size(); ++i)
        if (refused(planned_[i].from_state, planned_[i].to_state, planned_[i].method)) return static_cast<int>(i);
    for (std::size_t i = 0; i < made_.size(); ++i)
        if (refused(made_[i]->from_state, made_[i]->to_state, made_[i]->method)) return static_cast<int>(i);
    return -1;
}

bool BULK_ADD_TRANSITIONS::prepare() {
    prepared_ = false;
    if (first_refused() >= 0) return false;
    if (made_.empty()) {
        made_.reserve(planned_.size());
        for (const PLANNED& p : planned_) {
            MM_TRANSITION* t =
                AC_TRANSITION(mm_db, error).create_transition(0, p.from_state, p.to_state, p.method->name(), p.method);
            if (!t) {
                failure_.set_error(error->error_type, error->mm_element, error->message);
                break;
            }
            made_.push_back(t);
        }
        // The transitions hold the plan from now on; its room stays for
        // take_plan_room.
        planned_.clear();
    }
    prepared_ = true;
    return true;
}

void BULK_ADD_TRANSITIONS::do_execute() {
    saved_.clear();
    added_ = false;
    const bool checked = prepared_;
    prepared_ = false;  // a Redo tests again
    const int refused = checked ? -1 : first_refused();
    if (refused >= 0 && static_cast<std::size_t>(refused) < made_.size()) {
        // The rule test's own reason.
        MM_TRANSITION* t = made_[static_cast<std::size_t>(refused)];
        AT_TRANSITION test(mm_db, error, t);
        test.check_machine();
        if (error->no_error()) test.check_method();
        if (error->no_error()) test.check_states();
        if (error->no_error()) error->set_error(ERROR_CST::transition_outside_machine_msg(), t, QString());
        kinds_ = ELEMENT_MARKS<MM_STATE>();
        main_evh->notify_add(error);
        main_evh->request_idle_redraw();
        return;
    }
    // Every list the transitions enter, once, before any of them.
    std::vector<LINKED_LIST_MM<MM_TRANSITION>*> lists;
    BULK_FIRST_MET<MM_METHOD> methods;
    std::size_t items = 0;
    auto note = [&](LINKED_LIST_MM<MM_TRANSITION>& list) {
        lists.push_back(&list);
        items += static_cast<std::size_t>(list.count());
    };
    lists_of_states_order_.clear();
    for (MM_TRANSITION* t : made_) {
        for (MM_STATE* end : {t->from_state, t->to_state}) {
            const int kind = kinds_.get(end);
            if (kind & bulk_list_saved) continue;
            kinds_.set(end, kind | bulk_list_saved);
            note(end->transition_list);
            lists_of_states_order_.push_back(end);
        }
        if (methods.meet(t->method)) note(t->method->transition_list);
    }
    saved_.reserve(lists.size(), items);
    for (LINKED_LIST_MM<MM_TRANSITION>* list : lists) saved_.save(*list);
    // The lists of the transition's kind, in their order; a transition from
    // a state to itself is in that state's list once. Each state's new
    // entries are gathered first, in order, so that a list that was empty
    // takes them all at once.
    ELEMENT_MARKS<MM_STATE>& slot = kinds_;  // now: the state's entries' start + 1
    std::vector<MM_STATE*> ends;
    std::vector<int> count;
    for (MM_STATE* end : lists_of_states_order_) {
        slot.set(end, static_cast<int>(ends.size()) + 1);
        ends.push_back(end);
        count.push_back(0);
    }
    for (MM_TRANSITION* t : made_) {
        ++count[static_cast<std::size_t>(slot.get(t->from_state) - 1)];
        if (t->to_state != t->from_state) ++count[static_cast<std::size_t>(slot.get(t->to_state) - 1)];
    }
    std::vector<int> start(ends.size() + 1, 0);
    for (std::size_t i = 0; i < ends.size(); ++i) start[i + 1] = start[i] + count[i];
    std::vector<MM_TRANSITION*> entries(static_cast<std::size_t>(start.back()));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (MM_TRANSITION* t : made_) {
        entries[static_cast<std::size_t>(fill[static_cast<std::size_t>(slot.get(t->from_state) - 1)]++)] = t;
        if (t->to_state != t->from_state)
            entries[static_cast<std::size_t>(fill[static_cast<std::size_t>(slot.get(t->to_state) - 1)]++)] = t;
    }
    LINKED_LIST_MM<MM_TRANSITION> gathered;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        LINKED_LIST_MM<MM_TRANSITION>& list = ends[i]->transition_list;
        const auto first = entries.begin() + start[i];
        const auto last = entries.begin() + start[i + 1];
        if (!list.is_empty() || list.index() != 0) {
            for (auto it = first; it != last; ++it) list.extend(*it);
            continue;
        }
        gathered.wipe_out();
        for (auto it = first; it != last; ++it) gathered.extend(*it);
        list = gathered;
    }
    kinds_ = ELEMENT_MARKS<MM_STATE>();
    lists_of_states_order_.clear();
    for (MM_TRANSITION* t : made_) t->method->transition_list.extend(t);
    added_ = true;
    for (MM_TRANSITION* t : made_) main_evh->notify_add(t);
    main_evh->request_idle_redraw();
}

void BULK_ADD_TRANSITIONS::do_undo() {
    saved_.restore();
    if (added_)
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) main_evh->notify_delete(*it);
    main_evh->request_idle_redraw();
}

QString BULK_ADD_TRANSITIONS::description() const {
    const MM_TRANSITION* first = made_.empty() ? nullptr : made_.front();
    if (!first) return QStringLiteral("Add ");
    return QStringLiteral("Add ") + first->type_name() + QLatin1Char(' ') + first->name();
}
