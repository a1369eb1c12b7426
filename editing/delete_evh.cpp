#include "editing/delete_evh.h"

#include "editing/ad_commands.h"
#include "editing/cc_commands.h"
#include "editing/create_evh.h"
#include "editing/update_evh.h"
#include "model/agc_collectors.h"
#include "model/mm_element_sets.h"

#include <algorithm>

namespace {

bool holds(const std::vector<MM_ELEMENT*>& list, const MM_ELEMENT* element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

// The default state machine and its states go only with their object type.
bool is_default_fsm_part(MM_ELEMENT* element) {
    if (auto* fsm = mm_as<MM_ROLE_FSM>(element)) return fsm->is_default_fsm;
    if (auto* state = mm_as<MM_STATE>(element)) return state->role_fsm && state->role_fsm->is_default_fsm;
    return false;
}

// The members of a list of elements to delete, answered without a walk of
// the list once it is long: a deletion asks once for each of its elements.
class DELETION_MEMBERS {
public:
    explicit DELETION_MEMBERS(const std::vector<MM_ELEMENT*>& list) : list_(list) {
        if (list.size() > long_list) members_.insert(list.begin(), list.end());
    }
    bool has(const MM_ELEMENT* element) const {
        return list_.size() > long_list ? members_.contains(element) : holds(list_, element);
    }

private:
    static constexpr std::size_t long_list = 32;
    const std::vector<MM_ELEMENT*>& list_;
    MM_POINTER_SET<MM_ELEMENT> members_;
};

// A transition of a default state machine whose method is deleted with it.
// The method's own deletion takes it away, and the undo of that deletion
// gives the method its default transition again; deleting the transition on
// its own as well would bring it back a second time on Undo.
bool goes_with_listed_method(MM_ELEMENT* element, const DELETION_MEMBERS& members) {
    auto* t = mm_as<MM_TRANSITION>(element);
    if (!t || !t->method || t->method->computed) return false;
    if (!t->from_state || !t->from_state->role_fsm || !t->from_state->role_fsm->is_default_fsm) return false;
    return members.has(t->method);
}

}  // namespace

const QString& DELETE_EVH::nothing_to_delete_msg() {
    static const QString text = QStringLiteral("Nothing to delete.");
    return text;
}

const QString& DELETE_EVH::default_fsm_part_msg() {
    static const QString text = QStringLiteral(
        "Could not delete. The default state machine and its states are deleted only with their object-type.");
    return text;
}

const QString& DELETE_EVH::dependents_remain_msg() {
    static const QString text =
        QStringLiteral("Could not delete. Not every meta-model item that depends on it could be deleted.");
    return text;
}

void DELETE_EVH::refuse(const QString& error_type, MM_ELEMENT* element) {
    error->set_error(error_type, element, element ? element->name() : QString());
    if (element) parent->announce_delete(error);
}

void DELETE_EVH::take_specialisations_along_inheritances(MM_ELEMENT_LIST& list) const {
    std::vector<const MM_INHERITANCE*> inheritances;
    for (MM_ELEMENT* e : list)
        if (auto* i = mm_as<MM_INHERITANCE>(e)) inheritances.push_back(i);
    if (inheritances.empty()) return;
    // A specialisation names its inheritance: whatever is left of one along
    // a deleted inheritance (one without methods, say) goes too.
    std::vector<MM_SPECIALISATION*> along;
    for (MM_EVENT* ev : mm_db->event_list) {
        auto* s = mm_as<MM_SPECIALISATION>(ev);
        if (s && std::find(inheritances.begin(), inheritances.end(), s->inheritance) != inheritances.end() &&
            std::find(list.begin(), list.end(), static_cast<MM_ELEMENT*>(s)) == list.end())
            along.push_back(s);
    }
    for (MM_SPECIALISATION* s : along)
        if (const auto more = COLLECT_GARBAGE_EVENT().elements_to_delete(s))
            for (MM_ELEMENT* e : *more)
                if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
}

void DELETE_EVH::take_constraints_along_dependencies(MM_ELEMENT_LIST& list) const {
    std::vector<MM_DEPENDENCY*> dependencies;
    for (MM_ELEMENT* e : list)
        if (auto* d = mm_as<MM_DEPENDENCY>(e)) dependencies.push_back(d);
    if (dependencies.empty()) return;
    auto along = [&](const PATH& path) {
        for (MM_DEPENDENCY* d : path)
            if (std::find(dependencies.begin(), dependencies.end(), d) != dependencies.end()) return true;
        return false;
    };
    for (MM_CONSTRAINT* c : mm_db->constraint_list) {
        auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c);
        if (mpc && (along(mpc->primary_path) || along(mpc->alternate_path)) && !holds(list, mpc)) list.push_back(mpc);
    }
}

void DELETE_EVH::delete_element(MM_ELEMENT* element, bool no_confirmation, bool is_new) {
    if (!element) {
        error->set_error(nothing_to_delete_msg(), nullptr, QString());
        return;
    }
    std::optional<MM_ELEMENT_LIST> found = COLLECT_GARBAGE_EVENT().elements_to_delete(element);
    if (found) {
        take_specialisations_along_inheritances(*found);
        take_constraints_along_dependencies(*found);
    }
    // Delete exactly what the collection lists, and only when it lists the
    // element itself: a state deleted without its transitions would leave
    // them dangling.
    if (!found || found->empty() || !holds(*found, element)) {
        refuse(is_default_fsm_part(element) ? default_fsm_part_msg() : nothing_to_delete_msg(), element);
        return;
    }
    const MM_ELEMENT_LIST& list = *found;
    // Inside the deletion of a list, what is left of the element's own list
    // after the default transitions that its methods take with them.
    std::size_t remaining = 0;
    {
        const DELETION_MEMBERS members(list);
        for (MM_ELEMENT* e : list)
            if (!goes_with_listed_method(e, members)) ++remaining;
    }
    if (list.size() == 1 || (!in_progress_.empty() && remaining == 1)) {
        delete_single(element, is_new);
        return;
    }
    if (holds(in_progress_, element)) {
        // Back at an element whose list is being worked: what still goes
        // with it could not be deleted, so it stays too. A refusal of one of
        // them has already been shown.
        if (error->no_error()) refuse(dependents_remain_msg(), element);
        return;
    }
    bool confirmed = no_confirmation;
    if (!confirmed) {
        confirmed = parent->dialogs && parent->dialogs->confirm_deletion(nullptr, list);
        if (!confirmed) return;
        // Confirmed deletions are always new entries of the history.
        is_new = true;
    }
    if (!no_confirmation) parent->set_busy();
    in_progress_.push_back(element);
    // One user action: one Undo restores everything.
    CC_DEL_CASCADE* group = begin_delete_group();
    delete_elements(list, no_confirmation, is_new);
    end_delete_group(group);
    in_progress_.erase(std::find(in_progress_.begin(), in_progress_.end(), element));
    if (!no_confirmation) parent->set_not_busy();
}

void DELETE_EVH::delete_elements(const std::vector<MM_ELEMENT*>& list, bool no_confirmation, bool is_new) {
    const std::vector<MM_ELEMENT*> elements = list;
    const DELETION_MEMBERS members(elements);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (goes_with_listed_method(*it, members)) continue;
        delete_element(*it, no_confirmation, is_new);
    }
}

void DELETE_EVH::delete_single(MM_ELEMENT* element, bool is_new) {
    // A specialised or aliased method switches its source on again when it
    // goes: the deletion and that switch are one step of the history.
    MM_METHOD* source = nullptr;
    if (auto* specialised = mm_as<MM_SPECIALISED_METHOD>(element))
        source = specialised->inherited_method;
    else if (auto* aliased = mm_as<MM_ALIASED_METHOD>(element))
        source = aliased->acquired_method;
    CC_DEL_CASCADE* group = source && is_new ? begin_delete_group() : nullptr;
    DELETE_OBJECT_EVENT(parent, element, is_new).execute();
    // A refusal has been shown to the observers by the command itself.
    if (error->no_error()) {
        if (source) parent->update_evh->set_method_disabled(source, false);
        parent->create_evh->refresh_constraint_paths();
    }
    if (group) end_delete_group(group);
}

CC_DEL_CASCADE* DELETE_EVH::begin_delete_group() { return CC_DEL_CASCADE::begin(parent); }

void DELETE_EVH::end_delete_group(CC_DEL_CASCADE* group) { CC_DEL_CASCADE::end(parent, group); }

void DELETE_EVH::delete_in_group(MM_ELEMENT* element) {
    struct GROUP {
        DELETE_EVH* evh;
        CC_DEL_CASCADE* group;
        ~GROUP() { evh->end_delete_group(group); }
    } group{this, begin_delete_group()};
    delete_element(element, false, true);
}
