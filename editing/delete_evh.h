// The deletion handler: every element leaves the model through it, together
// with the elements that cannot exist without it.
#pragma once

#include "editing/main_evh.h"

#include <QString>

#include <vector>

class CC_DEL_CASCADE;

class DELETE_EVH : public GENERAL_EVH {
public:
    using GENERAL_EVH::GENERAL_EVH;

    // Shown when the element has nothing that could be deleted.
    static const QString& nothing_to_delete_msg();
    // Shown when the element is part of the default state machine, which
    // goes only with its object type.
    static const QString& default_fsm_part_msg();
    // Shown when something that goes with the element could not be deleted,
    // so the element stays.
    static const QString& dependents_remain_msg();

    // Deletes the element and everything that goes with it, last first.
    // When more than the element goes, the list is shown for confirmation
    // unless no_confirmation is set; a confirmed deletion records every
    // deletion as a new history entry. is_new false keeps single deletions
    // out of the history. The outcome is in error.
    void delete_element(MM_ELEMENT* element, bool no_confirmation, bool is_new);
    // delete_element for every element of the list, last to first. A refusal
    // does not stop the others.
    void delete_elements(const std::vector<MM_ELEMENT*>& list, bool no_confirmation, bool is_new);

    // Opens a deletion group, or returns null when grouping is off. Pass the
    // result to end_delete_group on every path.
    CC_DEL_CASCADE* begin_delete_group();
    void end_delete_group(CC_DEL_CASCADE* group);
    // The deletion a menu or tree entry asks for: the element and what goes
    // with it (confirmed by the user when that is more than the element), in
    // one group when grouping is on. The group is closed on every way out.
    void delete_in_group(MM_ELEMENT* element);

private:
    // The deletion of the element alone, through the delete command of its
    // kind; re-enables what a deleted specialised or aliased method disabled.
    void delete_single(MM_ELEMENT* element, bool is_new);
    // Sets error and shows it to the observers once.
    void refuse(const QString& error_type, MM_ELEMENT* element);
    // Adds to a deletion list what remains of the specialisations along the
    // inheritances it deletes.
    void take_specialisations_along_inheritances(std::vector<MM_ELEMENT*>& list) const;
    // A constraint names the dependencies of its two paths: the constraints
    // whose paths run along a dependency of the list go too.
    void take_constraints_along_dependencies(std::vector<MM_ELEMENT*>& list) const;

    // The elements whose lists are being deleted, outermost first.
    std::vector<MM_ELEMENT*> in_progress_;
};
