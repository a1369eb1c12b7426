/*
 * Keeps the words of the file format in one macro list and turns that list into string constants
 * and, through kvx_vocabulary(), into a table of rows that can be walked. The list produces
 * nothing by itself: whoever expands it passes in a macro X that decides what each entry becomes.
 * The constants are made here, under KVX_NAME, and each table row points back at its constant
 * instead of holding a second copy of the text. Since both come from the same entries, adding,
 * renaming or removing one changes constant and row together. Nothing here changes after start-up,
 * so there is no state to guard.
 */
#pragma once

#include <QString>

#include <span>

// The project file's vocabulary: the name of every element and attribute it
// holds, the target of its style-sheet instruction and the fixed values of
// its attributes, each spelled once here. The writer (KVX_EXPORTER) and the
// reader (KVX_PARSER, KVX_HASH) both name them through KVX_NAME.
//
// X(identifier, text, kind, use), one entry a word:
//   kind  name:  of an element, an attribute or the instruction;
//         value: of an attribute.
//   use   read:    written, and the reading depends on it (without it the
//                  file reads otherwise or not at all);
//         written: written for other programs; the reader passes over it;
//         older:   never written; the reader takes it in place of a word
//                  it writes.
#define TORVALE_KVX_VOCABULARY(X)                                                                                      \
    /* The frame */                                                                                                    \
    X(xml_stylesheet, "xml-stylesheet", name, written)                                                                 \
    X(torvale, "torvale", name, written)                                                                               \
    X(xmlns_xsi, "xmlns:xsi", name, read)                                                                              \
    X(xsi_schema_location, "xsi:schemaLocation", name, written)                                                        \
    X(xmlns_kvx, "xmlns:kvx", name, read)                                                                              \
    X(kvx_version, "kvx.version", name, written)                                                                       \
    X(timestamp, "timestamp", name, written)                                                                           \
    X(project, "project", name, read)                                                                                  \
    X(torvale_version, "torvale.version", name, written)                                                               \
    X(torvale_subversion, "torvale.subversion", name, written)                                                         \
    X(torvale_build, "torvale.build", name, written)                                                                   \
    X(metamodel, "metamodel", name, read)                                                                              \
    X(drawmodel, "drawmodel", name, read)                                                                              \
    /* Words of every kind of element */                                                                               \
    X(id, "id", name, read)                                                                                            \
    X(name, "name", name, read)                                                                                        \
    X(type, "type", name, read)                                                                                        \
    X(description, "description", name, read)                                                                          \
    X(implementation, "implementation", name, read)                                                                    \
    X(has_attributes, "has_attributes", name, read)                                                                    \
    X(true_value, "True", value, read)                                                                                 \
    X(false_value, "False", value, read)                                                                               \
    /* Object types, their constraints and attributes */                                                               \
    X(object_types, "object_types", name, read)                                                                        \
    X(el_object_type, "el.object_type", name, read)                                                                    \
    X(el_o_type, "el.o_type", name, older)                                                                             \
    X(specialisation_total, "specialisation_total", name, read)                                                        \
    X(constraints, "constraints", name, read)                                                                          \
    X(multiple_propagation_constraints, "MultiplePropagationConstraints", name, read)                                  \
    X(el_multiple_propagation_constraint, "el.MultiplePropagationConstraint", name, read)                              \
    X(source, "source", name, read)                                                                                    \
    X(sink, "sink", name, read)                                                                                        \
    X(event, "event", name, read)                                                                                      \
    X(primary, "primary", name, read)                                                                                  \
    X(alternate, "alternate", name, read)                                                                              \
    X(el_attribute, "el.attribute", name, written)                                                                     \
    X(datatype, "datatype", name, read)                                                                                \
    X(validation_rule, "validation_rule", name, read)                                                                  \
    /* Comments, events, dependencies, inheritances, datatypes */                                                      \
    X(comments, "comments", name, read)                                                                                \
    X(el_comment, "el.comment", name, read)                                                                            \
    X(events, "events", name, read)                                                                                    \
    X(el_event, "el.event", name, read)                                                                                \
    X(alias, "alias", name, read)                                                                                      \
    X(specialisation, "specialisation", name, read)                                                                    \
    X(inheritance, "inheritance", name, read)                                                                          \
    X(specialised_method, "specialised_method", name, written)                                                         \
    X(event_type_alias, "alias", value, read)                                                                          \
    X(event_type_specialisation, "specialisation", value, read)                                                        \
    X(event_type_default, "default", value, written)                                                                   \
    X(dependencies, "dependencies", name, read)                                                                        \
    X(el_dependency, "el.dependency", name, read)                                                                      \
    X(master, "master", name, read)                                                                                    \
    X(dependent, "dependent", name, read)                                                                              \
    X(many, "many", name, read)                                                                                        \
    X(optional, "optional", name, read)                                                                                \
    X(inheritances, "inheritances", name, read)                                                                        \
    X(el_inheritance, "el.inheritance", name, read)                                                                    \
    X(super, "super", name, read)                                                                                      \
    X(sub, "sub", name, read)                                                                                          \
    X(datatypes, "datatypes", name, read)                                                                              \
    X(el_datatype, "el.datatype", name, read)                                                                          \
    /* Methods */                                                                                                      \
    X(methods, "methods", name, read)                                                                                  \
    X(el_method, "el.method", name, read)                                                                              \
    X(computed, "computed", name, written)                                                                             \
    X(is_disabled, "is_disabled", name, read)                                                                          \
    X(disabled, "disabled", name, written)                                                                             \
    X(for_event, "for_event", name, read)                                                                              \
    X(in_o_type, "in_o_type", name, read)                                                                              \
    X(precondition, "precondition", name, read)                                                                        \
    X(postcondition, "postcondition", name, read)                                                                      \
    X(acquired, "acquired", name, read)                                                                                \
    X(via_method, "via_method", name, read)                                                                            \
    X(via_dependency, "via_dependency", name, read)                                                                    \
    X(aliased, "aliased", name, read)                                                                                  \
    X(acquired_method, "acquired_method", name, read)                                                                  \
    X(inherited, "inherited", name, read)                                                                              \
    X(via_inheritance, "via_inheritance", name, read)                                                                  \
    X(specialised, "specialised", name, read)                                                                          \
    X(inherited_method, "inherited_method", name, read)                                                                \
    /* State machines */                                                                                               \
    X(fsms, "fsms", name, read)                                                                                        \
    X(el_fsm, "el.fsm", name, read)                                                                                    \
    X(o_type, "o_type", name, read)                                                                                    \
    X(is_default_fsm, "is_default_fsm", name, read)                                                                    \
    X(is_calculated_fsm, "is_calculated_fsm", name, read)                                                              \
    X(not_used_events, "not_used_events", name, read)                                                                  \
    X(state_list, "state_list", name, read)                                                                            \
    X(el_state, "el.state", name, read)                                                                                \
    X(state_type_initial, "Initial", value, read)                                                                      \
    X(state_type_final, "Final", value, read)                                                                          \
    X(state_type_default, "Default", value, written)                                                                   \
    X(backward_accessible, "backward_accessible", name, written)                                                       \
    X(forward_accessible, "forward_accessible", name, written)                                                         \
    X(group_id, "groupID", name, written)                                                                              \
    X(has_equivalents, "has_equivalents", name, written)                                                               \
    X(outgoing_transitions, "outgoing_transitions", name, read)                                                        \
    X(el_transition, "el.transition", name, read)                                                                      \
    X(from_state, "from_state", name, read)                                                                            \
    X(to_state, "to_state", name, read)                                                                                \
    X(method, "method", name, read)                                                                                    \
    X(non_determinism, "non_determinism", name, written)                                                               \
    /* The layouts: views, diagrams, tables and machines */                                                            \
    X(view, "view", name, read)                                                                                        \
    X(main_view, "main_view", name, read)                                                                              \
    X(title, "title", name, read)                                                                                      \
    X(add_list, "add_list", name, read)                                                                                \
    X(idref, "idref", name, read)                                                                                      \
    X(edg, "edg", name, read)                                                                                          \
    X(o_types, "o_types", name, read)                                                                                  \
    X(pos, "pos", name, read)                                                                                          \
    X(x, "x", name, read)                                                                                              \
    X(y, "y", name, read)                                                                                              \
    X(is_contract, "is_contract", name, read)                                                                          \
    X(line, "line", name, read)                                                                                        \
    X(point_count, "point_count", name, read)                                                                          \
    X(point, "point", name, written)                                                                                   \
    X(index, "index", name, read)                                                                                      \
    X(oet, "oet", name, read)                                                                                          \
    X(event_sequence, "event_sequence", name, read)                                                                    \
    X(class_sequence, "class_sequence", name, read)                                                                    \
    X(seq, "seq", name, written)                                                                                       \
    X(fsm, "fsm", name, read)                                                                                          \
    X(states, "states", name, read)                                                                                    \
    X(role_fsm, "role_fsm", name, read)                                                                                \
    X(state, "state", name, read)                                                                                      \
    X(transition, "transition", name, read)                                                                            \
    X(bezier, "bezier", name, read)                                                                                    \
    X(x1, "x1", name, read)                                                                                            \
    X(y1, "y1", name, read)                                                                                            \
    X(x2, "x2", name, read)                                                                                            \
    X(y2, "y2", name, read)                                                                                            \
    X(label, "label", name, read)

namespace KVX_NAME {

// Only the first two columns are used here; kind and use are dropped, so a word of any kind or use
// gets the same sort of constant. The inline keyword matters: a plain const at namespace scope
// would be a separate object in each source file, and the address stored in KVX_WORD::text would
// then differ from the address other files see for the same name. QStringLiteral lays the
// characters out at compile time, which spares a heap allocation for each word, but it accepts
// only a string literal, so the text column can't hold a variable or another constant.
#define TORVALE_KVX_WORD_CONSTANT(identifier, text, kind, use) inline const QString identifier = QStringLiteral(text);
// Each entry becomes a full definition ending in its own semicolon, which is why none follows
// here: X(kvx_version, "kvx.version", name, written) turns into the constant kvx_version holding
// "kvx.version". The identifier has to be a legal C++ name, so it departs from the text where the
// text has a dot, colon or hyphen, or is a keyword, as "default" is for event_type_default. The
// list is one logical line: each entry except the last needs its trailing backslash, and remarks
// inside it must use the block form, because a line comment would swallow every entry after it.
TORVALE_KVX_VOCABULARY(TORVALE_KVX_WORD_CONSTANT)
#undef TORVALE_KVX_WORD_CONSTANT

}  // namespace KVX_NAME

// One word of the vocabulary, as the list above gives it.
struct KVX_WORD {
    // Tells apart words that are spelled alike: "alias" is in the list both as a name (alias) and
    // as a value (event_type_alias), and so is "specialisation". A search by text therefore has to
    // compare the kind too, or it may stop at the wrong row. The enumerators are the very tokens
    // of the list's third column, pasted after KVX_WORD::KIND:: when the table is built, so
    // renaming one means changing the entries that use it. A misspelt kind stops the compilation
    // of the table only; the constants don't look at that column.
    enum class KIND { name, value };
    // Records how a word takes part in reading and writing, but enforces nothing: an older word
    // has a constant like the rest, and the compiler won't object if a writer uses it. The mark is
    // kept by hand, so when the reader begins to depend on a word marked written, its entry must
    // be changed to read in the same step. Neighbouring words can differ, as is_disabled (read)
    // and disabled (written) do, so look at each entry and not at its group. As with KIND, these
    // enumerators are the tokens of a list column, here the fourth.
    enum class USE { read, written, older };

    // Points at the constant in KVX_NAME and owns nothing: it is never null in a row of
    // kvx_vocabulary(), and must not be deleted. Because the constants are inline variables with
    // one address in the whole program, a row can be matched to its constant by pointer as well as
    // by text. The text is what stands in the file, with its exact case: "default"
    // (event_type_default) and "Default" (state_type_default) are two different words under an
    // ordinary QString comparison.
    const QString* text;
    // The constant's C++ name, made from the list by the preprocessor's # operator, so it follows
    // a renaming without further work; the row of "xmlns:xsi" has "xmlns_xsi" here. It is the
    // column to use as a key: two entries with the same identifier would define the same constant
    // twice and not compile, whereas two entries may share a text. It points at a string literal,
    // which ends in a null character and lasts as long as the program.
    const char* identifier;
    // Third in the row, and the place counts: the table fills the members by position, in the
    // order text, identifier, kind, use. Exchanging two members without changing the macro in
    // kvx_vocabulary() fails to compile, since the four types don't convert into each other. A
    // member added at the end is less well guarded: it would be zero-initialised in each row until
    // the macro supplies a value for it.
    KIND kind;
    // Needed by callers that want part of the vocabulary, because the table holds the words of all
    // three uses side by side. To list what a newly written file may contain, for example, leave
    // out the older rows, such as el_o_type with "el.o_type"; to list what the reading relies on,
    // leave out the written ones, such as timestamp.
    USE use;
};

// Every word of the vocabulary, in the list's order.
std::span<const KVX_WORD> kvx_vocabulary();
