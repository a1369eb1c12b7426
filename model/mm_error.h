// The fixed rule texts, the cardinality sentences and the shared error status.
#pragma once

#include "model/mm_elements.h"

#include <QString>

// The rule-violation texts. Each is made once and the same string object is
// returned afterwards.
class ERROR_CST {
public:
    // The returned reference stays valid until the program's statics are destroyed, so callers may
    // hold on to it without copying.
    static const QString& acquired_method_exists_msg();
    static const QString& fsm_name_exists_msg();
    static const QString& one_initial_state_msg();
    static const QString& state_name_exists_msg();
    static const QString& invalid_event_name_msg();
    static const QString& invalid_o_type_name_msg();
    static const QString& invalid_datatype_name_msg();
    static const QString& invalid_character_msg();
    static const QString& unknown_dependency_msg();
    static const QString& unknown_comment_msg();
    static const QString& unknown_inheritance_msg();
    static const QString& unknown_method_msg();
    static const QString& unknown_datatype_msg();
    static const QString& unknown_o_type_msg();
    static const QString& no_initial_state_msg();
    // A master can be realised by itself unless it is abstract. Making it abstract removes that
    // way out, and a loop arises if every remaining sub type lies below the master.
    static const QString& abstract_dependency_loop_msg();
    static const QString& dependency_loop_msg();
    static const QString& unknown_attribute_msg();
    static const QString& dependency_ox_rule_msg();
    static const QString& inheritance_loop_msg();
    static const QString& inheritance_dependency_loop_msg();
    static const QString& event_owned_by_dependent_msg();
    static const QString& event_owned_by_master_msg();
    static const QString& specialisation_not_usable_msg();
    static const QString& multiple_inheritance_msg();
    static const QString& transition_final_to_initial_msg();
    static const QString& transition_final_to_final_msg();
    static const QString& transition_from_final_msg();
    static const QString& transition_to_initial_msg();
    static const QString& transition_outside_machine_msg();
    static const QString& transition_method_outside_o_type_msg();
    static const QString& no_method_to_specialise_msg();
    static const QString& dependency_in_use_msg();
    static const QString& comment_in_use_msg();
    static const QString& inheritance_in_use_msg();
    static const QString& datatype_in_use_msg();
    static const QString& incompatible_acquired_method_msg();
    static const QString& acquired_create_to_end_msg();
    static const QString& acquired_modify_type_msg();
    static const QString& initial_state_delete_msg();
    static const QString& transition_initial_to_final_msg();
    // Deleting can create a loop because the sub type cut off may have been the last one able to
    // realise a master from outside that master's own dependents.
    static const QString& inheritance_delete_loop_msg();
    static const QString& event_in_use_msg();
    static const QString& method_in_use_msg();
    static const QString& o_type_in_use_msg();
    static const QString& acquired_end_to_create_msg();
    static const QString& dependency_exists_msg();
    static const QString& unknown_event_msg();
    static const QString& invalid_attribute_name_msg();
    static const QString& comment_name_exists_msg();
    static const QString& event_name_exists_msg();
    static const QString& o_type_name_exists_msg();
    static const QString& datatype_name_exists_msg();
    static const QString& attribute_name_exists_msg();
    static const QString& owned_method_exists_msg();
    // A creator was handed an id outside 1..2147483646 or the counter is used up.
    static const QString& invalid_id_msg();
};

// The shared status of the last editing operation. It is clear exactly when
// error_type, message and mm_element are all null.
class MM_ERROR : public ERROR_CST, public MM_ELEMENT {
public:
    // The element comes before the message in the parameters, although the fields are declared the
    // other way round. Three null arguments make a clear status.
    MM_ERROR(const QString& error_type, MM_ELEMENT* mm_element, const QString& message);
    QString type_name() const override;

    QString error_type;
    QString message;
    // Not owned: nothing in this class deletes the element, and the pointer does not notice when
    // the element goes away. Call reset() or set_error() before that happens if the status will
    // still be read.
    MM_ELEMENT* mm_element = nullptr;

    // Replaces the whole status; errors are not collected, so the last call wins.
    void set_error(const QString& error_type, MM_ELEMENT* mm_element, const QString& message);
    void reset();
    // All three must be null. A lone element pointer, or a string that is empty but not null,
    // already counts as an error.
    bool no_error() const { return error_type.isNull() && message.isNull() && mm_element == nullptr; }
};
