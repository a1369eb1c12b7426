// The class each model element is made as, which the element carries from
// its making on (MM_ELEMENT::kind()), and the cast that reads it.
#pragma once

#include <cstdint>
#include <type_traits>

// Every class of element that objects are made of, with its kind; the order
// is that of MM_KIND.
#define TORVALE_MM_KINDS(X)                                                                                            \
    X(element, MM_ELEMENT)                                                                                             \
    X(constrainable_element, MM_CONSTRAINABLE_ELEMENT)                                                                 \
    X(datatype, MM_DATATYPE)                                                                                           \
    X(primitive_datatype, MM_PRIMITIVE_DATATYPE)                                                                       \
    X(object_type, MM_OBJECT_TYPE)                                                                                     \
    X(event, MM_EVENT)                                                                                                 \
    X(alias, MM_ALIAS)                                                                                                 \
    X(specialisation, MM_SPECIALISATION)                                                                               \
    X(dependency, MM_DEPENDENCY)                                                                                       \
    X(inheritance, MM_INHERITANCE)                                                                                     \
    X(attribute, MM_ATTRIBUTE)                                                                                         \
    X(object_type_attribute, MM_OBJECT_TYPE_ATTRIBUTE)                                                                 \
    X(event_attribute, MM_EVENT_ATTRIBUTE)                                                                             \
    X(method_attribute, MM_METHOD_ATTRIBUTE)                                                                           \
    X(constraint, MM_CONSTRAINT)                                                                                       \
    X(multiple_propagation_constraint, MM_MULTIPLE_PROPAGATION_CONSTRAINT)                                             \
    X(comment, MM_COMMENT)                                                                                             \
    X(role_fsm, MM_ROLE_FSM)                                                                                           \
    X(state, MM_STATE)                                                                                                 \
    X(initial_state, MM_INITIAL_STATE)                                                                                 \
    X(final_state, MM_FINAL_STATE)                                                                                     \
    X(composed_state, COMPOSED_STATE)                                                                                  \
    X(transition, MM_TRANSITION)                                                                                       \
    X(owned_method, MM_OWNED_METHOD)                                                                                   \
    X(acquired_method, MM_ACQUIRED_METHOD)                                                                             \
    X(inherited_method, MM_INHERITED_METHOD)                                                                           \
    X(specialised_method, MM_SPECIALISED_METHOD)                                                                       \
    X(aliased_method, MM_ALIASED_METHOD)                                                                               \
    X(error, MM_ERROR)

// The values follow the list from 0 upwards: element is 0, constrainable_element is 1, datatype is
// 2, and error, the last of the 29, is 28. One byte leaves room for 256 kinds. Inserting a class
// in the middle of the list shifts the value of every kind after it, so code should use the names
// and not the numbers. A kind names the class an object is made as, and that class has to set it
// in its constructor, as MM_ERROR does with MM_KIND::error.
enum class MM_KIND : std::uint8_t {
// Keeps the first column of the list and drops the second, so X(error, MM_ERROR) becomes "error,"
// and the class name never reaches the compiler. That is why this enum needs no declaration of the
// element classes. The comma after the last name is allowed in an enum.
#define TORVALE_MM_KIND_NAME(kind, cls) kind,
    // The list calls whatever macro it is given as X, so another use can pass a macro that reads
    // the class column and stays in step with this enum. The helper must still be defined at this
    // line, since that is where the expansion happens; it can be undefined straight afterwards. A
    // new entry in the list therefore adds its enumerator here without any further edit.
    TORVALE_MM_KINDS(TORVALE_MM_KIND_NAME)
#undef TORVALE_MM_KIND_NAME
};

// A const source gives a const result.
template <class T, class S>
using MM_CAST_RESULT = std::conditional_t<std::is_const_v<S>, const T, T>;

// The element as a T, or null when it is of another class (or null itself):
// what dynamic_cast gives, answered from the element's kind (model/mm_elements.h).
template <class T, class S>
MM_CAST_RESULT<T, S>* mm_as(S* e);
