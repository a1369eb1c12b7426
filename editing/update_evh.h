// The update handler: property windows, modify dialogs and diagram tools
// change existing elements through it, one undoable command per change.
#pragma once

#include "editing/main_evh.h"

#include <QString>

class COMPLEX_COMMAND;

class UPDATE_EVH : public GENERAL_EVH {
public:
    using GENERAL_EVH::GENERAL_EVH;

    // The question asked before a method's type changes.
    static const QString& method_type_question();

    // One command each, a new history entry when allowed; the outcome is in
    // error.
    void modify_specialisation(MM_OBJECT_TYPE* o_type, bool abstract);
    void modify_dependency_type(MM_DEPENDENCY* dependency, int cardinality_code);
    void modify_precondition(MM_METHOD* method, const QString& text);
    void modify_implementation(MM_METHOD* method, const QString& text);
    void modify_postcondition(MM_METHOD* method, const QString& text);
    void modify_alias(MM_ACQUIRED_METHOD* method, const QString& alias_name);
    void modify_o_type_description(MM_OBJECT_TYPE* o_type, const QString& text);
    void modify_o_type_constraints(MM_OBJECT_TYPE* o_type, const QString& text);
    void modify_event_description(MM_EVENT* event, const QString& text);
    void modify_attribute_description(MM_ATTRIBUTE* attribute, const QString& text);
    void modify_attribute_value_rule(MM_ATTRIBUTE* attribute, const QString& text);
    void modify_attribute_implementation(MM_OBJECT_TYPE_ATTRIBUTE* attribute, const QString& text);

    // Renames through the renaming command of the element's kind; a kind
    // that cannot be renamed changes nothing.
    void rename_element(MM_ELEMENT* element, const QString& new_name);

    // Changes the method's type ('C', 'M' or 'E') and carries the change on
    // to its inherited methods and their specialised methods. The method
    // loses its transitions and gets the default transition of its new type.
    // Unless confirmed, the user is asked first. The whole change is one
    // entry of the history.
    void modify_method_type(MM_METHOD* method, char new_type, bool confirmed);

    // Sets the method's disabled flag and announces it, then does the same
    // for every method acquired or inherited from it, as one command of the
    // history (of the open group, when one is open).
    void set_method_disabled(MM_METHOD* method, bool disabled);

private:
    // The type change of one method and of the methods derived from it by
    // inheritance, each kept in the group when it was allowed.
    void change_method_type(COMPLEX_COMMAND* group, MM_METHOD* method, char new_type);
    // Carries a method's type change on to its inherited methods and their
    // specialised methods, in list order, until one is refused.
    void propagate_method_type(COMPLEX_COMMAND* group, MM_METHOD* method, char new_type);
};
