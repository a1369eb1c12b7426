// The element classes of a conceptual model.
//
// Every element made for a model belongs to the element store of its model
// database (see mm_db.h) and lives until that database is dropped; the lists
// below hold plain, non-owning pointers.
#pragma once

#include "model/linked_list_mm.h"
#include "model/mm_kind.h"

#include <QString>
#include <QVarLengthArray>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class MM_ELEMENT;
class MM_CONSTRAINABLE_ELEMENT;
class MM_ELEMENT_WITH_ATTRIBUTES;
class MM_DATATYPE;
class MM_PRIMITIVE_DATATYPE;
class MM_OBJECT_TYPE;
class MM_EVENT;
class MM_ALIAS;
class MM_SPECIALISATION;
class MM_DEPENDENCY;
class MM_INHERITANCE;
class MM_ATTRIBUTE;
class MM_OBJECT_TYPE_ATTRIBUTE;
class MM_EVENT_ATTRIBUTE;
class MM_METHOD_ATTRIBUTE;
class MM_CONSTRAINT;
class MM_MULTIPLE_PROPAGATION_CONSTRAINT;
class MM_COMMENT;
class MM_ROLE_FSM;
class MM_STATE;
class MM_INITIAL_STATE;
class MM_FINAL_STATE;
class COMPOSED_STATE;
class MM_TRANSITION;
class MM_METHOD;
class MM_OWNED_METHOD;
class MM_ACQUIRED_METHOD;
class MM_INHERITED_METHOD;
class MM_SPECIALISED_METHOD;
class MM_ALIASED_METHOD;
class MM_ERROR;
class MM_DB;
class PATH;

// ---------------------------------------------------------------------------
// Base of every element.

// The pieces of an element's display name (MM_ELEMENT::display_pieces).
using DISPLAY_PIECES = QVarLengthArray<QString, 9>;

class MM_ELEMENT {
public:
    explicit MM_ELEMENT(int id = 0);
    virtual ~MM_ELEMENT() = default;
    MM_ELEMENT(const MM_ELEMENT&) = delete;
    MM_ELEMENT& operator=(const MM_ELEMENT&) = delete;

    // The object number its model database gave the element when it took
    // it (MM_DB::adopt), from 1 in the order the database took its
    // elements; 0 for an element no database took. Never read by the model.
    int internal_id = 0;
    int id = 0;  // persistent number

    // The class the element was made as (see mm_as).
    MM_KIND kind() const { return kind_; }
    // The numbering of the model database that took the element; null for
    // an element no database took.
    const MM_NUMBERING* numbering() const { return numbering_; }
    // The element's place among the elements of its family of kinds
    // (mm_index_family) that its database took, from 0 in the order they
    // came: walks keep their notes about elements in arrays at these places.
    // -1 for an element no database took.
    int dense_index() const { return dense_index_; }

    virtual QString name() const { return name_; }
    virtual void set_name(const QString& new_name) {
        name_ = new_name;
        note_rename();
    }
    // Names an element just made, which no list holds yet: no name index
    // holds it, so none needs building again.
    void name_new_element(const QString& new_name) { name_ = new_name; }
    // The kind name of the class ("OBJECT-TYPE", "OWNED METHOD", ...).
    virtual QString type_name() const;
    // The text that lists, trees and reports show for the element: its
    // display pieces joined.
    QString display_name() const;
    // The texts the display name is made of, in order: the element's name
    // and, for an element shown with the names of others (a dependency with
    // those of its ends, ...), theirs and the marks between them. Windows
    // order and show elements from the pieces without joining long names.
    virtual DISPLAY_PIECES display_pieces() const { return {name()}; }
    // Hash of the kind name followed by the decimal id.
    int hash_code() const;

protected:
    // Tells the element's database that a name changed, so that the name
    // indexes of its lists are built again.
    void note_rename() {
        if (numbering_) ++numbering_->name_epoch;
    }
    QString name_;
    // Set by the constructor of each class of MM_KIND to the class's kind;
    // the constructor of the class made runs last, so its kind stays.
    MM_KIND kind_ = MM_KIND::element;

private:
    friend class MM_DB;
    int dense_index_ = -1;
    MM_NUMBERING* numbering_ = nullptr;
};

// An element that carries constraints.
class MM_CONSTRAINABLE_ELEMENT : public virtual MM_ELEMENT {
public:
    MM_CONSTRAINABLE_ELEMENT() { kind_ = MM_KIND::constrainable_element; }
    LINKED_LIST_MM<MM_CONSTRAINT> has_constraints;
    void add_constraint(MM_CONSTRAINT* c) { has_constraints.extend(c); }
    void remove_constraint(MM_CONSTRAINT* c) { has_constraints.remove_first(c); }
};

// An element that has attributes: object types, events and methods.
class MM_ELEMENT_WITH_ATTRIBUTES : public MM_CONSTRAINABLE_ELEMENT {
public:
    virtual void add_attribute(MM_ATTRIBUTE* a) = 0;
    virtual void remove_attribute(MM_ATTRIBUTE* a) = 0;
    // A new attribute of the matching kind that belongs to this element; it is
    // put in no list.
    virtual std::unique_ptr<MM_ATTRIBUTE> new_attribute(int id, const QString& name, MM_DATATYPE* datatype) = 0;
    // The list that holds the element's attributes.
    virtual const LINKED_LIST_MM<MM_ATTRIBUTE>& attribute_list() const = 0;
};

// ---------------------------------------------------------------------------
// Datatypes and object types.

class MM_DATATYPE : public virtual MM_ELEMENT {
public:
    MM_DATATYPE() { kind_ = MM_KIND::datatype; }
    LINKED_LIST_MM<MM_ATTRIBUTE> is_type_of;  // attributes typed by this datatype
    void add_typed_attribute(MM_ATTRIBUTE* a) { is_type_of.extend(a); }
    void remove_typed_attribute(MM_ATTRIBUTE* a) { is_type_of.remove_first(a); }
};

class MM_PRIMITIVE_DATATYPE : public MM_DATATYPE {
public:
    MM_PRIMITIVE_DATATYPE(int id, const QString& name);
    QString type_name() const override;
};

class MM_OBJECT_TYPE final : public MM_DATATYPE, public MM_ELEMENT_WITH_ATTRIBUTES {
public:
    MM_OBJECT_TYPE(int id, const QString& name);
    QString type_name() const override;

    QString constraints;
    LINKED_LIST_MM<MM_METHOD> method_list;
    // The four relation lists side by side, and then whether the object type
    // is abstract: the relation walks read them together. They come after
    // the members above so that what the walks read of them shares fewer
    // cache lines; only the walks' speed depends on this order.
    LINKED_LIST_MM<MM_DEPENDENCY> master_list;  // dependencies where this is the dependent
    LINKED_LIST_MM<MM_INHERITANCE> super_type_list;  // inheritances where this is the sub type
    LINKED_LIST_MM<MM_DEPENDENCY> dependent_list;  // dependencies where this is the master
    LINKED_LIST_MM<MM_INHERITANCE> sub_type_list;  // inheritances where this is the super type
    bool specialisation_total = false;  // abstract
    QString description;
    LINKED_LIST_MM<MM_ATTRIBUTE> has_attributes;
    LINKED_LIST_MM<MM_ROLE_FSM> fsm_list;

    void set_description(const QString& text) { description = text; }
    void set_constraints(const QString& text) { constraints = text; }
    void set_specialisation_total(bool value) { specialisation_total = value; }

    void add_method(MM_METHOD* m) { method_list.extend(m); }
    void remove_method(MM_METHOD* m) { method_list.remove_first(m); }
    void add_master_dependency(MM_DEPENDENCY* d) { master_list.extend(d); }
    void remove_master_dependency(MM_DEPENDENCY* d) { master_list.remove_first(d); }
    void add_dependent_dependency(MM_DEPENDENCY* d) { dependent_list.extend(d); }
    void remove_dependent_dependency(MM_DEPENDENCY* d) { dependent_list.remove_first(d); }
    void add_super_inheritance(MM_INHERITANCE* i) { super_type_list.extend(i); }
    void remove_super_inheritance(MM_INHERITANCE* i) { super_type_list.remove_first(i); }
    void add_sub_inheritance(MM_INHERITANCE* i) { sub_type_list.extend(i); }
    void remove_sub_inheritance(MM_INHERITANCE* i) { sub_type_list.remove_first(i); }
    void add_fsm(MM_ROLE_FSM* f) { fsm_list.extend(f); }

    void add_attribute(MM_ATTRIBUTE* a) override { has_attributes.extend(a); }
    void remove_attribute(MM_ATTRIBUTE* a) override { has_attributes.remove_first(a); }
    std::unique_ptr<MM_ATTRIBUTE> new_attribute(int id, const QString& name, MM_DATATYPE* datatype) override;
    const LINKED_LIST_MM<MM_ATTRIBUTE>& attribute_list() const override { return has_attributes; }

    // Queries about methods (new lists, method order).
    MM_METHOD* creating_method() const;
    bool has_creating_method() const;
    bool has_ending_method() const;
    bool has_creating_and_ending_method() const;
    std::vector<MM_METHOD*> owned_creating_methods() const;
    std::vector<MM_EVENT*> owned_events() const;
    std::vector<MM_METHOD*> methods_for_event(const MM_EVENT* e) const;
    std::vector<MM_ACQUIRED_METHOD*> methods_for_event_of_kind(const MM_EVENT* e) const;
    std::vector<MM_METHOD*> methods_copy() const;

    // Queries about state machines.
    std::vector<MM_ROLE_FSM*> non_default_fsms() const;

    // Queries about dependencies and inheritance. The list results hold each
    // element once, at its first place in the walk; every walk ends on a
    // damaged (cyclic) graph too.
    std::vector<MM_DEPENDENCY*> all_master_dependencies() const;
    std::vector<MM_DEPENDENCY*> inherited_master_dependencies() const;
    std::vector<MM_OBJECT_TYPE*> sub_types_except(const MM_INHERITANCE* x) const;
    // x is the dependency or inheritance under test, or null.
    std::vector<MM_OBJECT_TYPE*> dependents_closure(const MM_ELEMENT* x) const;
    std::vector<MM_OBJECT_TYPE*> sub_types_closure(const MM_ELEMENT* x) const;
    bool has_master_type(const MM_OBJECT_TYPE* o) const;
    bool has_sub_type(const MM_OBJECT_TYPE* o) const;
    bool inherits_from(const MM_OBJECT_TYPE* o) const;
    bool reaches_through_super_types(const MM_OBJECT_TYPE* o) const;
    bool reaches_through_masters(const MM_OBJECT_TYPE* o) const;
    bool reaches_through_sub_types(const MM_OBJECT_TYPE* o) const;
    bool is_related_to(const MM_OBJECT_TYPE* o) const;
    bool has_descendant_type(const MM_OBJECT_TYPE* o) const;
    bool has_dependent_below(const MM_OBJECT_TYPE* o) const;
    bool may_share_events_with(const MM_OBJECT_TYPE* o) const;
    std::vector<MM_EVENT*> common_events(const MM_OBJECT_TYPE* o) const;
};

// ---------------------------------------------------------------------------
// Events, aliases and specialisations.

class MM_EVENT : public MM_ELEMENT_WITH_ATTRIBUTES {
public:
    MM_EVENT(int id, const QString& name);
    QString type_name() const override;

    QString description;
    LINKED_LIST_MM<MM_OWNED_METHOD> owned_methods;
    LINKED_LIST_MM<MM_ATTRIBUTE> l_attributes;
    LINKED_LIST_MM<MM_METHOD> methods;
    LINKED_LIST_MM<MM_SPECIALISATION> specialisations;
    LINKED_LIST_MM<MM_ALIAS> aliases;
    bool computer_added = false;

    void set_description(const QString& text) { description = text; }
    void set_computer_added(bool value) { computer_added = value; }
    // Gives the event its new name; the methods that show the event's name
    // show the new one.
    void rename(const QString& new_name) { set_name(new_name); }

    void add_alias(MM_ALIAS* a) { aliases.extend(a); }
    void remove_alias(MM_ALIAS* a) { aliases.remove_first(a); }
    void add_owned_method(MM_OWNED_METHOD* m) { owned_methods.extend(m); }
    void remove_owned_method(MM_OWNED_METHOD* m) { owned_methods.remove_first(m); }
    void add_method(MM_METHOD* m) { methods.extend(m); }
    void remove_method(MM_METHOD* m) { methods.remove_first(m); }
    void add_specialisation(MM_SPECIALISATION* s) { specialisations.extend(s); }
    void remove_specialisation(MM_SPECIALISATION* s) { specialisations.remove_first(s); }

    void add_attribute(MM_ATTRIBUTE* a) override { l_attributes.extend(a); }
    void remove_attribute(MM_ATTRIBUTE* a) override { l_attributes.remove_first(a); }
    std::unique_ptr<MM_ATTRIBUTE> new_attribute(int id, const QString& name, MM_DATATYPE* datatype) override;
    const LINKED_LIST_MM<MM_ATTRIBUTE>& attribute_list() const override { return event_attributes(); }

    virtual const LINKED_LIST_MM<MM_ATTRIBUTE>& event_attributes() const { return l_attributes; }
    virtual bool has_owned_method_in(const MM_OBJECT_TYPE* o) const;
    virtual bool has_no_methods() const { return owned_methods.is_empty(); }
};

class MM_ALIAS : public MM_EVENT {
public:
    MM_ALIAS(int id, const QString& name, MM_EVENT* event);
    QString type_name() const override;

    LINKED_LIST_MM<MM_ALIASED_METHOD> aliased_methods;
    MM_EVENT* event = nullptr;  // the event this is an alias of

    void add_aliased_method(MM_ALIASED_METHOD* m) { aliased_methods.extend(m); }
    void remove_aliased_method(MM_ALIASED_METHOD* m) { aliased_methods.remove_first(m); }

    // Attribute operations go to the aliased event.
    void add_attribute(MM_ATTRIBUTE* a) override;
    void remove_attribute(MM_ATTRIBUTE* a) override;
    std::unique_ptr<MM_ATTRIBUTE> new_attribute(int id, const QString& name, MM_DATATYPE* datatype) override;
    const LINKED_LIST_MM<MM_ATTRIBUTE>& event_attributes() const override;
    bool has_owned_method_in(const MM_OBJECT_TYPE* o) const override;
    bool has_no_methods() const override { return aliased_methods.is_empty(); }
};

class MM_SPECIALISATION : public MM_EVENT {
public:
    MM_SPECIALISATION(int id, const QString& name, MM_EVENT* event, MM_INHERITANCE* inheritance);
    QString type_name() const override;

    MM_EVENT* event = nullptr;  // the general event
    MM_SPECIALISED_METHOD* specialised_method = nullptr;
    MM_INHERITANCE* inheritance = nullptr;

    void set_event(MM_EVENT* e) { event = e; }
    void set_specialised_method(MM_SPECIALISED_METHOD* m) { specialised_method = m; }
    void remove_specialised_method() { specialised_method = nullptr; }
    bool has_no_methods() const override { return specialised_method == nullptr && owned_methods.is_empty(); }
};

// ---------------------------------------------------------------------------
// The cardinality sentences of a dependency.

class DEP_CST {
public:
    static const QString& zero_or_one_text();
    static const QString& zero_or_many_text();
    static const QString& must_have_one_text();
    static const QString& must_have_one_or_many_text();
    static const QString& context_of_one_text_1();
    static const QString& context_of_one_text_2();
    static const QString& context_of_one_text_3();
    static const QString& context_of_one_text_4();
    static const QString& refers_to_same_text();
    static const QString& cannot_end_text();
    static const QString& created_after_prefix_text();
    static const QString& created_after_text();
    // "An " before a word that starts with a lower-case a, e, o, u, i or y,
    // "A " otherwise.
    static QString article_for(const QString& word);
};

// ---------------------------------------------------------------------------
// Dependencies and inheritance.

class MM_DEPENDENCY : public MM_ELEMENT, public DEP_CST {
public:
    MM_DEPENDENCY(int id, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int cardinality_code);
    QString type_name() const override;
    DISPLAY_PIECES display_pieces() const override;

    LINKED_LIST_MM<MM_ACQUIRED_METHOD> acquired_methods;
    MM_OBJECT_TYPE* master = nullptr;
    MM_OBJECT_TYPE* dependent = nullptr;
    bool optional = false;
    bool many = false;

    void set_cardinality(int code);
    int cardinality() const;
    char min_char() const { return optional ? '0' : '1'; }
    char max_char() const { return many ? '*' : '1'; }
    void add_acquired_method(MM_ACQUIRED_METHOD* m) { acquired_methods.extend(m); }
    void remove_acquired_method(MM_ACQUIRED_METHOD* m) { acquired_methods.remove_first(m); }

    // Loop tests.
    std::vector<MM_OBJECT_TYPE*> free_upper_types(const MM_DEPENDENCY* n, const MM_ELEMENT* x, const MM_INHERITANCE* e,
                                                  const MM_OBJECT_TYPE* a) const;
    std::vector<MM_DEPENDENCY*> dependencies_above() const;
    bool is_loop_free() const;
};

class MM_INHERITANCE : public MM_ELEMENT {
public:
    MM_INHERITANCE(int id, MM_OBJECT_TYPE* sub_type, MM_OBJECT_TYPE* super_type);
    QString type_name() const override;
    DISPLAY_PIECES display_pieces() const override;

    LINKED_LIST_MM<MM_INHERITED_METHOD> inherited_methods;
    MM_OBJECT_TYPE* super_type = nullptr;
    MM_OBJECT_TYPE* sub_type = nullptr;

    void add_inherited_method(MM_INHERITED_METHOD* m) { inherited_methods.extend(m); }
    void remove_inherited_method(MM_INHERITED_METHOD* m) { inherited_methods.remove_first(m); }

    // Loop test: true when no dependency of the model lies on a loop, with e
    // taken as deleted and a taken as abstract.
    bool is_loop_free(const MM_INHERITANCE* e, const MM_OBJECT_TYPE* a, const MM_DB* db) const;
};

// ---------------------------------------------------------------------------
// Attributes, constraints and comments.

class MM_ATTRIBUTE : public MM_ELEMENT {
public:
    MM_ATTRIBUTE(int id, const QString& name, MM_DATATYPE* datatype, MM_ELEMENT* element);
    QString type_name() const override;
    DISPLAY_PIECES display_pieces() const override;

    MM_DATATYPE* datatype = nullptr;
    QString description;
    QString validation_rule;
    MM_ELEMENT* mm_element = nullptr;  // the element the attribute belongs to

    void set_description(const QString& text) { description = text; }
    void set_validation_rule(const QString& text) { validation_rule = text; }
    // The owner as an element with attributes (object type, event or method).
    MM_ELEMENT_WITH_ATTRIBUTES* owner() const;
};

class MM_OBJECT_TYPE_ATTRIBUTE : public MM_ATTRIBUTE {
public:
    MM_OBJECT_TYPE_ATTRIBUTE(int id, const QString& name, MM_DATATYPE* datatype, MM_OBJECT_TYPE* o_type);
    QString implementation;
    void set_implementation(const QString& text) { implementation = text; }
    MM_OBJECT_TYPE* o_type() const;
};

class MM_EVENT_ATTRIBUTE : public MM_ATTRIBUTE {
public:
    MM_EVENT_ATTRIBUTE(int id, const QString& name, MM_DATATYPE* datatype, MM_EVENT* event);
    MM_EVENT* event() const;
};

class MM_METHOD_ATTRIBUTE : public MM_ATTRIBUTE {
public:
    MM_METHOD_ATTRIBUTE(int id, const QString& name, MM_DATATYPE* datatype, MM_METHOD* method);
    MM_METHOD* method() const;
};

class MM_CONSTRAINT : public MM_ELEMENT {
public:
    MM_CONSTRAINT(int id, MM_ELEMENT* element);
    // A new string "CONSTRAINT" on every call.
    QString type_name() const override;
    MM_ELEMENT* mm_element = nullptr;
};

class MM_COMMENT : public MM_ELEMENT {
public:
    explicit MM_COMMENT(int id);
    QString type_name() const override;
};

// ---------------------------------------------------------------------------
// State machines.

class MM_ROLE_FSM : public MM_ELEMENT {
public:
    MM_ROLE_FSM(int id, const QString& name, MM_OBJECT_TYPE* o_type);
    QString type_name() const override;

    LINKED_LIST_MM<MM_STATE> state_list;
    MM_OBJECT_TYPE* o_type = nullptr;
    QString not_used_events;
    bool is_default_fsm = false;
    bool is_calculated_fsm = false;

    void add_state(MM_STATE* s) { state_list.extend(s); }
    void set_not_used_events(const QString& text) { not_used_events = text; }
    void set_default() { is_default_fsm = true; }
    void set_calculated() { is_calculated_fsm = true; }
};

class MM_STATE : public MM_ELEMENT {
public:
    MM_STATE(int id, const QString& name, MM_ROLE_FSM* role_fsm);
    QString type_name() const override;

    bool backward_accessible = true;
    bool forward_accessible = true;
    LINKED_LIST_MM<MM_TRANSITION> transition_list;
    MM_ROLE_FSM* role_fsm = nullptr;
    bool has_equivalents = false;
    int groupid = 0;

    void set_role_fsm(MM_ROLE_FSM* f) { role_fsm = f; }
    void add_transition(MM_TRANSITION* t) { transition_list.extend(t); }
    void remove_transition(MM_TRANSITION* t) { transition_list.remove_first(t); }
    void set_forward_accessible(bool v) { forward_accessible = v; }
    void set_backward_accessible(bool v) { backward_accessible = v; }
    void set_has_equivalents(bool v) { has_equivalents = v; }
    void set_groupid(int v) { groupid = v; }
    std::vector<MM_TRANSITION*> incoming_transitions() const;
    std::vector<MM_TRANSITION*> outgoing_transitions() const;
    MM_TRANSITION* outgoing_transition_for_event(const MM_METHOD* method) const;

protected:
    MM_STATE() { kind_ = MM_KIND::state; }  // for the state pairs of a calculation
};

class MM_INITIAL_STATE : public MM_STATE {
public:
    MM_INITIAL_STATE(int id, const QString& name, MM_ROLE_FSM* role_fsm);
    QString type_name() const override;
};

class MM_FINAL_STATE : public MM_STATE {
public:
    MM_FINAL_STATE(int id, const QString& name, MM_ROLE_FSM* role_fsm);
    QString type_name() const override;
};

// A pair of states of two machines, used while a machine is calculated.
class COMPOSED_STATE : public MM_STATE {
public:
    COMPOSED_STATE(MM_STATE* first_state, MM_STATE* second_state);
    MM_STATE* first_state = nullptr;
    MM_STATE* second_state = nullptr;
    MM_METHOD* method = nullptr;
};

class MM_TRANSITION : public MM_ELEMENT {
public:
    MM_TRANSITION(int id, MM_STATE* from_state, MM_STATE* to_state, MM_METHOD* method);
    QString type_name() const override;
    DISPLAY_PIECES display_pieces() const override;

    MM_STATE* from_state = nullptr;
    MM_STATE* to_state = nullptr;
    MM_METHOD* method = nullptr;
    bool non_determinism = true;
    void set_non_determinism(bool v) { non_determinism = v; }
};

// ---------------------------------------------------------------------------
// Methods.

class METHOD_CST {
public:
    static constexpr char creating_type = 'C';
    static constexpr char modifying_type = 'M';
    static constexpr char ending_type = 'E';
    static constexpr char owned_letter = 'O';
    static constexpr char acquired_letter = 'A';
    static constexpr char inherited_letter = 'I';
    static constexpr char specialised_letter = 'S';
    static constexpr char aliased_letter = 'L';
};

class MM_METHOD : public METHOD_CST, public MM_ELEMENT_WITH_ATTRIBUTES {
public:
    QString type_name() const override;
    // The method shows the current name of its event unless it was given a
    // name of its own.
    QString name() const override;
    void set_name(const QString& new_name) override;
    DISPLAY_PIECES display_pieces() const override;

    LINKED_LIST_MM<MM_ACQUIRED_METHOD> acquired_methods;
    LINKED_LIST_MM<MM_INHERITED_METHOD> inherited_methods;
    LINKED_LIST_MM<MM_ATTRIBUTE> has_attributes;
    QString precondition;
    QString implementation;
    QString postcondition;
    LINKED_LIST_MM<MM_TRANSITION> transition_list;
    char type = 'M';
    bool computed = false;
    bool is_disabled = false;

    virtual char kind_letter() const = 0;
    virtual MM_EVENT* for_event() const = 0;
    virtual MM_OBJECT_TYPE* in_o_type() const = 0;
    // The method this one stems from (via method, inherited method or
    // acquired method), null for an owned method.
    virtual MM_METHOD* source_method() const { return nullptr; }
    virtual QString event_name() const;
    bool is_creating() const { return type == creating_type; }
    bool is_modifying() const { return type == modifying_type; }
    bool is_ending() const { return type == ending_type; }
    virtual bool is_effectively_disabled() const { return is_disabled; }
    // The via method of an acquired or inherited method, else null.
    virtual MM_METHOD* parent_method() const { return nullptr; }
    bool has_origin_in(const MM_OBJECT_TYPE* o) const;
    bool is_circular() const { return has_origin_in(in_o_type()); }
    std::vector<MM_METHOD*> origin_chain() const;
    virtual bool is_equivalent(const MM_METHOD* other) const;

    virtual void set_type(char new_type) { type = new_type; }
    virtual void set_precondition(const QString& text) { precondition = text; }
    virtual void set_implementation(const QString& text) { implementation = text; }
    virtual void set_postcondition(const QString& text) { postcondition = text; }
    void set_computed(bool v) { computed = v; }
    void disable() { is_disabled = true; }
    void enable() { is_disabled = false; }
    void add_transition(MM_TRANSITION* t) { transition_list.extend(t); }
    void remove_transition(MM_TRANSITION* t) { transition_list.remove_first(t); }
    void add_acquired_method(MM_ACQUIRED_METHOD* m) { acquired_methods.extend(m); }
    void remove_acquired_method(MM_ACQUIRED_METHOD* m) { acquired_methods.remove_first(m); }
    void add_inherited_method(MM_INHERITED_METHOD* m) { inherited_methods.extend(m); }
    void remove_inherited_method(MM_INHERITED_METHOD* m) { inherited_methods.remove_first(m); }

    void add_attribute(MM_ATTRIBUTE* a) override { has_attributes.extend(a); }
    void remove_attribute(MM_ATTRIBUTE* a) override { has_attributes.remove_first(a); }
    std::unique_ptr<MM_ATTRIBUTE> new_attribute(int id, const QString& name, MM_DATATYPE* datatype) override;
    const LINKED_LIST_MM<MM_ATTRIBUTE>& attribute_list() const override { return has_attributes; }

protected:
    MM_METHOD(int id, char type);
    bool has_own_name_ = false;

private:
    void collect_origin(std::vector<MM_METHOD*>& out) const;
};

class MM_OWNED_METHOD : public MM_METHOD {
public:
    MM_OWNED_METHOD(int id, char type, MM_EVENT* for_event, MM_OBJECT_TYPE* in_o_type);
    QString type_name() const override;
    char kind_letter() const override { return owned_letter; }
    MM_EVENT* for_event() const override { return for_event_; }
    MM_OBJECT_TYPE* in_o_type() const override { return in_o_type_; }

private:
    MM_EVENT* for_event_;
    MM_OBJECT_TYPE* in_o_type_;
};

class MM_ACQUIRED_METHOD : public MM_METHOD {
public:
    MM_ACQUIRED_METHOD(int id, MM_METHOD* via_method, MM_DEPENDENCY* via_dependency, MM_DB* mm_db);
    QString type_name() const override;
    QString name() const override;
    char kind_letter() const override { return acquired_letter; }
    MM_EVENT* for_event() const override;
    MM_OBJECT_TYPE* in_o_type() const override;
    MM_METHOD* source_method() const override { return via_method; }
    MM_METHOD* parent_method() const override { return via_method; }
    QString event_name() const override;
    bool is_effectively_disabled() const override;
    bool is_equivalent(const MM_METHOD* other) const override;

    MM_DB* mm_db = nullptr;
    MM_METHOD* via_method = nullptr;
    MM_DEPENDENCY* via_dependency = nullptr;
    MM_ALIASED_METHOD* aliased_method = nullptr;
    QString alias_name;  // null when the method has no alias
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* constraint = nullptr;

    // Type and texts are kept alike on the parallel acquired methods.
    void set_type(char new_type) override;
    void set_precondition(const QString& text) override;
    void set_implementation(const QString& text) override;
    void set_postcondition(const QString& text) override;

    void set_aliased_method(MM_ALIASED_METHOD* m) { aliased_method = m; }
    void clear_aliased_method() { aliased_method = nullptr; }
    void set_constraint(MM_MULTIPLE_PROPAGATION_CONSTRAINT* c) { constraint = c; }
    void clear_constraint() { constraint = nullptr; }
    bool has_alias_name() const { return !alias_name.isNull(); }
    void set_alias_name(const QString& new_name);
    void clear_alias();
    std::vector<MM_ACQUIRED_METHOD*> parallel_acquired_methods() const;
    MM_OBJECT_TYPE* origin_o_type() const;
    bool is_constrained() const;
    bool has_constraint_in_chain() const;
    MM_OBJECT_TYPE* disabled_by() const;
    PATH new_path() const;
    bool types_compatible(const MM_ACQUIRED_METHOD* other) const;
};

class MM_INHERITED_METHOD : public MM_METHOD {
public:
    MM_INHERITED_METHOD(int id, MM_METHOD* via_method, MM_INHERITANCE* via_inheritance);
    QString type_name() const override;
    char kind_letter() const override { return inherited_letter; }
    MM_EVENT* for_event() const override;
    MM_OBJECT_TYPE* in_o_type() const override;
    MM_METHOD* source_method() const override { return via_method; }
    MM_METHOD* parent_method() const override { return via_method; }
    bool is_equivalent(const MM_METHOD* other) const override;

    MM_METHOD* via_method = nullptr;
    MM_INHERITANCE* via_inheritance = nullptr;
    MM_SPECIALISED_METHOD* specialised_method = nullptr;

    void set_specialised_method(MM_SPECIALISED_METHOD* m) { specialised_method = m; }
    void clear_specialised_method() { specialised_method = nullptr; }
    bool is_specialised() const { return specialised_method != nullptr; }
    bool can_be_specialised() const;
};

class MM_SPECIALISED_METHOD : public MM_METHOD {
public:
    MM_SPECIALISED_METHOD(int id, MM_SPECIALISATION* for_event, MM_INHERITED_METHOD* inherited_method);
    QString type_name() const override;
    char kind_letter() const override { return specialised_letter; }
    MM_EVENT* for_event() const override;
    MM_OBJECT_TYPE* in_o_type() const override;
    MM_METHOD* source_method() const override;
    bool is_equivalent(const MM_METHOD* other) const override;

    MM_SPECIALISATION* specialisation() const { return for_event_; }
    MM_INHERITED_METHOD* inherited_method = nullptr;

private:
    MM_SPECIALISATION* for_event_;
};

class MM_ALIASED_METHOD : public MM_METHOD {
public:
    MM_ALIASED_METHOD(int id, MM_ALIAS* for_event, MM_ACQUIRED_METHOD* acquired_method);
    QString type_name() const override;
    char kind_letter() const override { return aliased_letter; }
    MM_EVENT* for_event() const override;
    MM_OBJECT_TYPE* in_o_type() const override;
    MM_METHOD* source_method() const override;
    bool is_equivalent(const MM_METHOD* other) const override;

    MM_ALIAS* alias() const { return for_event_; }
    MM_ACQUIRED_METHOD* acquired_method = nullptr;

private:
    MM_ALIAS* for_event_;
};

// ---------------------------------------------------------------------------
// Propagation paths and multiple-propagation constraints.

// The dependencies an acquired method was propagated along, from the holding
// master downwards.
class PATH : public CURSOR_LIST<MM_DEPENDENCY*> {
public:
    PATH() = default;
    explicit PATH(const MM_ACQUIRED_METHOD* m);
    QString text() const;
    QString dot_text() const;
    QString key_text() const;
    bool contains_path(const PATH& other) const;
    void strip_common_tail(PATH& other);
    // Removes the common beginning of the two paths: while their first
    // steps are the same dependency, that step goes from both.
    void walk_pair(PATH& other);
    bool same_path(const PATH& other) const { return *this == other; }

    // Every direct and indirect master of the object type, each once, in
    // depth-first order along the master lists. Each object type is walked
    // once, so the walk stays linear on lattices of dependencies.
    static std::vector<MM_OBJECT_TYPE*> collect_masters(const MM_OBJECT_TYPE* o_type);
    // Every path from the source down to the sink along the dependents
    // lists, in depth-first order (a path before its extensions). Only
    // dependents from which the sink can be reached are followed.
    static std::vector<PATH> all_paths(const MM_OBJECT_TYPE* source, const MM_OBJECT_TYPE* sink);
    // True when the path holds the alternate path of a constraint of the
    // sink, or of any constraint of the model whose alternate path ends at
    // the sink: that propagation is already disabled.
    static bool is_disabled_path(const PATH& path, const MM_OBJECT_TYPE* sink, const MM_DB* db);
    // Same length and the same dependency at every position.
    bool operator==(const PATH& other) const { return items_ == other.items_; }
    // The text the path shows as a list item.
    QString item_text;
    void append(MM_DEPENDENCY* d) { extend(d); }
};

class MM_MULTIPLE_PROPAGATION_CONSTRAINT : public MM_CONSTRAINT {
public:
    MM_MULTIPLE_PROPAGATION_CONSTRAINT(int id, const PATH& primary_path, const PATH& alternate_path,
                                       MM_OBJECT_TYPE* o_type);
    MM_OBJECT_TYPE* o_type() const;
    PATH primary_path;
    PATH alternate_path;
    LINKED_LIST_MM<MM_ACQUIRED_METHOD> method_list;
    QString item_text;

    QString constraint_text() const;
    void attach_to_methods();
    void detach_from_methods();
    void refresh_paths();

private:
    void compute_method_list();
};

// The lists of model elements are compiled once, in the model library
// (model/linked_list_mm.cpp), instead of in every file that uses them.
#define TORVALE_MM_LIST_TYPES(X)                                                                                       \
    X(MM_ELEMENT)                                                                                                      \
    X(MM_DATATYPE)                                                                                                     \
    X(MM_OBJECT_TYPE)                                                                                                  \
    X(MM_EVENT)                                                                                                        \
    X(MM_ALIAS)                                                                                                        \
    X(MM_SPECIALISATION)                                                                                               \
    X(MM_DEPENDENCY)                                                                                                   \
    X(MM_INHERITANCE)                                                                                                  \
    X(MM_ATTRIBUTE)                                                                                                    \
    X(MM_CONSTRAINT)                                                                                                   \
    X(MM_COMMENT)                                                                                                      \
    X(MM_ROLE_FSM)                                                                                                     \
    X(MM_STATE)                                                                                                        \
    X(COMPOSED_STATE)                                                                                                  \
    X(MM_TRANSITION)                                                                                                   \
    X(MM_METHOD)                                                                                                       \
    X(MM_OWNED_METHOD)                                                                                                 \
    X(MM_ACQUIRED_METHOD)                                                                                              \
    X(MM_INHERITED_METHOD)                                                                                             \
    X(MM_ALIASED_METHOD)
#define TORVALE_MM_LIST_EXTERN(E)                                                                                      \
    extern template class CURSOR_LIST<E*>;                                                                             \
    extern template class CURSOR_LIST<E*, MM_LIST>;                                                                    \
    extern template class LINKED_LIST_MM<E>;
TORVALE_MM_LIST_TYPES(TORVALE_MM_LIST_EXTERN)
#undef TORVALE_MM_LIST_EXTERN

// ---------------------------------------------------------------------------
// Casts of elements (see model/mm_kind.h).

namespace mm_kind_detail {

template <MM_KIND K>
struct CLASS_OF;
#define TORVALE_MM_KIND_CLASS(kind, cls)                                                                               \
    template <>                                                                                                        \
    struct CLASS_OF<MM_KIND::kind> {                                                                                   \
        using type = cls;                                                                                              \
    };
TORVALE_MM_KINDS(TORVALE_MM_KIND_CLASS)
#undef TORVALE_MM_KIND_CLASS

inline constexpr unsigned kind_count = 0
#define TORVALE_MM_KIND_COUNT(kind, cls) +1
    TORVALE_MM_KINDS(TORVALE_MM_KIND_COUNT)
#undef TORVALE_MM_KIND_COUNT
    ;
static_assert(kind_count <= 64, "the kinds of a class are bits of 64");

// Whether objects made as C are T's. The error status is declared apart
// (model/mm_error.h): it is an element and nothing else.
template <class T, class C>
constexpr bool is_a() {
    if constexpr (std::is_same_v<C, MM_ERROR>)
        return std::is_same_v<T, MM_ERROR> || std::is_same_v<T, MM_ELEMENT>;
    else
        return std::is_base_of_v<T, C>;
}

// The kinds whose objects are T's, one bit each.
template <class T, unsigned... K>
constexpr std::uint64_t kinds_of(std::integer_sequence<unsigned, K...>) {
    return ((is_a<T, typename CLASS_OF<static_cast<MM_KIND>(K)>::type>() ? std::uint64_t(1) << K : 0) | ...);
}
template <class T>
inline constexpr std::uint64_t kinds = kinds_of<T>(std::make_integer_sequence<unsigned, kind_count>{});

// The T in the object made as the class of kind k (one of T's kinds), from
// the address of the whole object.
template <class T, unsigned K, unsigned... MORE>
T* part_of(void* whole, unsigned k, std::integer_sequence<unsigned, K, MORE...>) {
    using C = typename CLASS_OF<static_cast<MM_KIND>(K)>::type;
    if constexpr (is_a<T, C>()) {
        if (k == K) return static_cast<T*>(static_cast<C*>(whole));
    }
    if constexpr (sizeof...(MORE) > 0)
        return part_of<T>(whole, k, std::integer_sequence<unsigned, MORE...>{});
    else
        return nullptr;
}

}  // namespace mm_kind_detail

// The kind says whether the element is a T. A T that derives from the source
// class without a virtual base between them is reached by a static_cast;
// the others (such as an object type seen as an element, whose element part
// is a virtual base) are reached from the whole object, where the class the
// kind names has its T part at a fixed place.
template <class T, class S>
MM_CAST_RESULT<T, S>* mm_as(S* e) {
    using SOURCE = std::remove_cv_t<S>;
    using TARGET = std::remove_cv_t<T>;
    using RESULT = MM_CAST_RESULT<T, S>;
    static_assert(std::is_base_of_v<MM_ELEMENT, SOURCE>, "casts of model elements only");
    constexpr std::uint64_t kinds = mm_kind_detail::kinds<TARGET>;
    static_assert(kinds != 0, "casts to the model's element classes only");
    if (e == nullptr) return nullptr;
    const auto k = static_cast<unsigned>(static_cast<const MM_ELEMENT*>(e)->kind());
    RESULT* result = nullptr;
    if ((kinds >> k) & 1) {
        if constexpr (requires { static_cast<RESULT*>(e); }) {
            result = static_cast<RESULT*>(e);
        } else {
            void* whole = const_cast<void*>(dynamic_cast<const void*>(e));
            result = mm_kind_detail::part_of<TARGET>(
                whole, k, std::make_integer_sequence<unsigned, mm_kind_detail::kind_count>{});
        }
    }
    assert(result == dynamic_cast<RESULT*>(e) && "an element class whose constructor does not set its kind");
    return result;
}
