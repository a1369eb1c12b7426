/*
 * Defines the fixed texts for rule violations and cardinality sentences, and the status object
 * that records how an edit ended. Two short-lived macros turn a name and a literal into a static
 * method that builds its string on the first call and hands out a reference to it. MM_ERROR keeps
 * an error type, a message and the element concerned; set_error() fills the three fields and
 * reset() returns them to null, which is the state no_error() tests for. article_for() picks the
 * indefinite article for a word by its first letter.
 */
#include "model/mm_error.h"

// The text may be written as several adjacent literals, as for dependency_ox_rule_msg: no comma
// separates them, so they arrive as one macro argument and the compiler joins them. It must be a
// literal, because QStringLiteral lays out the string data at compile time. The function-local
// static is initialised once even if several threads make the first call together, and it is ready
// whenever it is first asked for, also during the static initialisation of another source file.
#define MM_ONCE_TEXT(fn, text)                                                                                         \
    const QString& ERROR_CST::fn() {                                                                                   \
        static const QString s = QStringLiteral(text);                                                                 \
        return s;                                                                                                      \
    }

// A text that ends in a colon leaves open which name or id it is about; the others read as
// complete statements. Line breaks inside a text are part of it and show up wherever it is
// displayed. No two of these texts are equal, so comparing by content still tells the rules apart.
// A new entry also needs its declaration in ERROR_CST.
MM_ONCE_TEXT(acquired_method_exists_msg, "Acquired method for same event in same object-type already exists :")
MM_ONCE_TEXT(fsm_name_exists_msg, "Object type already has an FSM with that name :")
MM_ONCE_TEXT(one_initial_state_msg, "Only one initial state allowed")
MM_ONCE_TEXT(state_name_exists_msg, "State with the same name already exists")
MM_ONCE_TEXT(invalid_event_name_msg, "Invalid name for event :")
MM_ONCE_TEXT(invalid_o_type_name_msg, "Invalid name for object type :")
MM_ONCE_TEXT(invalid_datatype_name_msg, "Invalid name for datatype :")
MM_ONCE_TEXT(invalid_character_msg, "Invalid character detected :")
MM_ONCE_TEXT(unknown_dependency_msg, "Dependency does not exist in meta model :")
MM_ONCE_TEXT(unknown_comment_msg, "Comment does not exist in meta model :")
MM_ONCE_TEXT(unknown_inheritance_msg, "Inheritance does not exist in meta model :")
MM_ONCE_TEXT(unknown_method_msg, "Method does not exist in meta model :")
MM_ONCE_TEXT(unknown_datatype_msg, "Datatype does not exist in meta model :")
MM_ONCE_TEXT(unknown_o_type_msg, "Object type does not exist in meta model :")
MM_ONCE_TEXT(no_initial_state_msg, "You didn't create an initial state")
MM_ONCE_TEXT(abstract_dependency_loop_msg,
             "Changing object-type to abstract is not allowed. \nWhen changing this a dependency-loop is created.")
MM_ONCE_TEXT(dependency_loop_msg, "Dependency is not allowed. \nWhen adding this dependency, a loop is created.")
MM_ONCE_TEXT(unknown_attribute_msg, "Attribute does not exist in meta model :")
MM_ONCE_TEXT(dependency_ox_rule_msg,
             "Dependency is not allowed. When adding this dependency, the following\nrule is violated:\nIf D is "
             "existence dependent of M then M can not have an O/X for an event D already has an O/X for.")
MM_ONCE_TEXT(inheritance_loop_msg,
             "Inheritance is not allowed. \nWhen adding this inheritance, an inheritance-loop is created.")
MM_ONCE_TEXT(inheritance_dependency_loop_msg,
             "Inheritance is not allowed. \nWhen adding this inheritance, a dependency-loop is created.")
MM_ONCE_TEXT(
    event_owned_by_dependent_msg,
    "This event is already owned by a\ndependent object type of this object type\n (or by one of its subtypes)")
MM_ONCE_TEXT(event_owned_by_master_msg, "This event is already owned by a\nmaster object type of this object type\n")
MM_ONCE_TEXT(specialisation_not_usable_msg, "The selected specialisation cannot be used for the inherited method")
MM_ONCE_TEXT(multiple_inheritance_msg, "Multiple inheritance is not allowed")
MM_ONCE_TEXT(transition_final_to_initial_msg,
             "Transition not allowed. \nCan't create a transition from \na final state to an initial state")
MM_ONCE_TEXT(transition_final_to_final_msg,
             "Transition not allowed. \nCan't create a transition from \na final state to another final state")
MM_ONCE_TEXT(transition_from_final_msg, "Transition not allowed. \nFinal state can't be a from-state")
MM_ONCE_TEXT(transition_to_initial_msg, "Transition not allowed. \nInitial state can't be a to-state")
MM_ONCE_TEXT(transition_outside_machine_msg,
             "Transition not allowed. \nBoth states must be states \nof the same state machine")
MM_ONCE_TEXT(transition_method_outside_o_type_msg,
             "Transition not allowed. \nThe method must be a method \nof the state machine's object type")
MM_ONCE_TEXT(no_method_to_specialise_msg, "Could not make specialisation: no inherited method found to specialise.")
MM_ONCE_TEXT(dependency_in_use_msg, "Could not delete dependency. Dependency still has dependent meta model objects.")
MM_ONCE_TEXT(comment_in_use_msg, "Could not delete comment. Comment still has dependent meta model objects.")
MM_ONCE_TEXT(inheritance_in_use_msg,
             "Could not delete inheritance. Inheritance still has dependent meta model objects.")
MM_ONCE_TEXT(datatype_in_use_msg, "Could not delete datatype. Datatype still has dependent meta model objects.")
MM_ONCE_TEXT(incompatible_acquired_method_msg, "The method has an acquired method of incompatible type.")
MM_ONCE_TEXT(acquired_create_to_end_msg, "An acquired creating method can not be changed to an ending method.")
MM_ONCE_TEXT(
    acquired_modify_type_msg,
    "The type of a modifying acquired method can only be changed\nto the type of the method on which it depends.")
MM_ONCE_TEXT(initial_state_delete_msg,
             "Could not delete initial state.\nDelete the other states first\nbefore deleting initial state")
MM_ONCE_TEXT(transition_initial_to_final_msg,
             "Transition not allowed. \nCan't create a transition from \nan initial state to a final state")
MM_ONCE_TEXT(inheritance_delete_loop_msg,
             "Could not delete inheritance. Deleting this inheritance would create a dependency-loop.")
MM_ONCE_TEXT(event_in_use_msg, "Could not delete event. Event still has dependent meta model objects.")
MM_ONCE_TEXT(method_in_use_msg, "Could not delete method. Method still has dependent meta model objects.")
MM_ONCE_TEXT(o_type_in_use_msg, "Could not delete object type. Object type still has dependent meta model objects.")
MM_ONCE_TEXT(acquired_end_to_create_msg, "An acquired ending method can not be changed to a creating method.")
MM_ONCE_TEXT(dependency_exists_msg, "Dependency with same master and dependent \nand same name already exists :")
MM_ONCE_TEXT(unknown_event_msg, "Event does not exist in meta model :")
MM_ONCE_TEXT(invalid_attribute_name_msg, "Invalid name for attribute :")
MM_ONCE_TEXT(comment_name_exists_msg, "Comment with the same name already exists :")
MM_ONCE_TEXT(event_name_exists_msg, "Event with same name already exists :")
MM_ONCE_TEXT(o_type_name_exists_msg, "Object type with same name already exists :")
MM_ONCE_TEXT(datatype_name_exists_msg, "Datatype with same name already exists :")
MM_ONCE_TEXT(attribute_name_exists_msg, "Attribute with same name in same meta model object already exists :")
MM_ONCE_TEXT(owned_method_exists_msg, "Owned method for same event in same object-type already exists :")
MM_ONCE_TEXT(invalid_id_msg, "Invalid element id :")

#undef MM_ONCE_TEXT

MM_ERROR::MM_ERROR(const QString& error_type_, MM_ELEMENT* mm_element_, const QString& message_)
    : error_type(error_type_), message(message_), mm_element(mm_element_) {
    // This is set in the body because kind_ belongs to a base class and so cannot stand in this
    // initialiser list. The base constructor has finished by now, so this value is the one that
    // stays. mm_as() answers from the kind, so without this line the object would not be
    // recognised as an MM_ERROR.
    kind_ = MM_KIND::error;
}

QString MM_ERROR::type_name() const {
    // Made on the first call; the copies returned share its character data, as QString copies do.
    static const QString s = QStringLiteral("ERROR");
    return s;
}

// Overwrites all three fields, so nothing of an earlier error is left beside the new one. The
// arguments are not checked: one that is not null is enough to make no_error() false, while three
// nulls leave the status clear, just as reset() does.
void MM_ERROR::set_error(const QString& error_type_, MM_ELEMENT* mm_element_, const QString& message_) {
    error_type = error_type_;
    mm_element = mm_element_;
    message = message_;
}

void MM_ERROR::reset() {
    // A default-constructed QString is null, and null is what no_error() asks for. An empty string
    // that is not null, such as QStringLiteral(""), would still count as an error here.
    error_type = QString();
    message = QString();
    // Only the pointer is dropped; the element it led to is left untouched.
    mm_element = nullptr;
}

// Cardinality sentences.
#define MM_DEP_TEXT(fn, text)                                                                                          \
    const QString& DEP_CST::fn() {                                                                                     \
        static const QString s = QStringLiteral(text);                                                                 \
        return s;                                                                                                      \
    }

// These are fragments to be joined with type names, so the spaces at their ends belong to the text
// and must survive an edit. created_after_prefix_text and created_after_text form one sentence
// with a name between them: "... can only be created after the " + name + " object it refers to
// has been created." The four context_of_one texts have the same wording but are separate string
// objects, so their content does not tell them apart.
MM_DEP_TEXT(zero_or_one_text, " object can have 0 or 1 dependent objects of type ")
MM_DEP_TEXT(zero_or_many_text, " object can have 0 or n dependent objects of type ")
MM_DEP_TEXT(must_have_one_text, " object must have a 1 dependent object of type ")
MM_DEP_TEXT(must_have_one_or_many_text, " object must have a 1 or n dependent objects of type ")
MM_DEP_TEXT(context_of_one_text_1, " object can only exist in the context of exactly 1 object of type ")
MM_DEP_TEXT(context_of_one_text_2, " object can only exist in the context of exactly 1 object of type ")
MM_DEP_TEXT(context_of_one_text_3, " object can only exist in the context of exactly 1 object of type ")
MM_DEP_TEXT(context_of_one_text_4, " object can only exist in the context of exactly 1 object of type ")
MM_DEP_TEXT(refers_to_same_text, ": it refers to one and always the same ")
MM_DEP_TEXT(cannot_end_text, " object cannot be ended as long as it has dependent ")
MM_DEP_TEXT(created_after_prefix_text, " object can only be created after the ")
MM_DEP_TEXT(created_after_text, " object it refers to has been created.")

#undef MM_DEP_TEXT

QString DEP_CST::article_for(const QString& word) {
    // at(0) requires a character to be there, so an empty word skips the test and gets "A ".
    if (!word.isEmpty()) {
        const QChar c = word.at(0);
        // Only the first character decides, compared with six lower-case letters: for "event" c is
        // 'e' and the result is "An ".
        if (c == u'a' || c == u'e' || c == u'o' || c == u'u' || c == u'i' || c == u'y')
            return QString::fromLatin1("An ");
    }
    // Both results end in a space, so the word can be appended directly: "state" gives "A " and
    // then "A state".
    return QString::fromLatin1("A ");
}
