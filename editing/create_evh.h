// The creation handler: every element enters the model through it.
#pragma once

#include "editing/main_evh.h"

#include <QString>

#include <functional>
#include <vector>

class CC_CASCADE;

class CREATE_EVH : public GENERAL_EVH {
public:
    using GENERAL_EVH::GENERAL_EVH;

    // The element most recently made by a creation of this handler, also
    // when its command was refused.
    MM_ELEMENT* last_object = nullptr;

    // ---- Creation groups ----------------------------------------------
    // Opens a creation group, or returns null when grouping is off. Pass the
    // result to end_cascade on every path.
    CC_CASCADE* begin_cascade();
    void end_cascade(CC_CASCADE* group);

    // ---- Single-element additions --------------------------------------
    // An id of 0 asks for the next id of the counter. Each sets last_object;
    // the caller tests error afterwards.
    void add_primitive_datatype(int id, const QString& name);
    // The event, or null when it was refused.
    MM_EVENT* add_event(int id, const QString& name, bool is_new);
    // The object type with its default state machine, as one cascade.
    void add_o_type(int id, const QString& name);
    void add_initial_state(int id, MM_ROLE_FSM* fsm, const QString& name);
    void add_state(int id, MM_ROLE_FSM* fsm, const QString& name);
    void add_final_state(int id, MM_ROLE_FSM* fsm, const QString& name);
    MM_TRANSITION* add_transition(int id, MM_STATE* from_state, MM_STATE* to_state, MM_METHOD* method);
    MM_OWNED_METHOD* add_owned_method(int id, char type, MM_EVENT* event, MM_OBJECT_TYPE* o_type);
    // The owner (object type, event or method) makes an attribute of its
    // own kind.
    MM_ATTRIBUTE* add_attribute(int id, const QString& name, MM_DATATYPE* datatype, MM_ELEMENT_WITH_ATTRIBUTES* owner);
    MM_SPECIALISATION* add_specialisation(int id, const QString& name, MM_EVENT* event, MM_INHERITANCE* inheritance,
                                          bool is_new);
    void add_alias(int id, const QString& name, MM_EVENT* event);
    // The comment's addition runs inside a creation group.
    void create_comment(int id, const QString& text);

    // The transition of the method's type in the default state machine of
    // its object type ('C': initial to exists, 'M': exists to exists,
    // otherwise exists to ended). Adds nothing when the method already has a
    // transition in that machine, when there is no default machine, when the
    // method is disabled or when the machine lacks the states it needs. Not
    // an entry of the history of its own.
    void add_default_transition(MM_METHOD* method);

    // Asks the question with Yes and No over the main window; true when the
    // user chose "Yes". Without dialogs nothing is confirmed.
    bool confirm(const QString& question);

    // Hands the multiple-propagation constraint of each acquired method down
    // the chain below m to the acquired methods for event e that run along
    // the same dependency.
    void attach_alias_to_constraint(MM_METHOD* m, MM_EVENT* e);

    // A new sub-view with the title, showing the object types and what is
    // derived from them; nothing without a sub-view maker.
    void create_sub_view(const QString& title, const std::vector<MM_OBJECT_TYPE*>& elements) {
        if (parent && parent->sub_view_maker) parent->sub_view_maker->create_sub_view(title, elements);
    }

    // ---- Multi-step creations (creation handler) -----------------------
    // Grouped creations and propagation.
    COMMAND_LIST* cmdlist = nullptr;  // not used
    // True while the object-event table checks the methods: propagation then
    // runs whatever the preference says, and only computed copies are made.
    bool checking_methods = false;
    int nested_cascade_n = 0;  // not used

    // last_object, which becomes null.
    MM_ELEMENT* take_last_object();

    // Derived methods and constraints, each its own history entry; each sets
    // last_object and returns the new element. A method derived from a
    // computed method is computed too.
    MM_ACQUIRED_METHOD* add_acquired_method(int id, MM_METHOD* via_method, MM_DEPENDENCY* via_dependency, char type);
    MM_INHERITED_METHOD* add_inherited_method(int id, MM_METHOD* via_method, MM_INHERITANCE* via_inheritance);
    MM_SPECIALISED_METHOD* add_specialised_method(int id, MM_SPECIALISATION* specialisation,
                                                  MM_INHERITED_METHOD* inherited_method);
    MM_ALIASED_METHOD* add_aliased_method(int id, MM_ALIAS* alias, MM_ACQUIRED_METHOD* acquired_method);
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* add_constraint(int id, const PATH& primary_path, const PATH& alternate_path,
                                                       MM_OBJECT_TYPE* o_type);

    // Creations run as one creation group; last_object is the element made.
    void create_o_type(int id, const QString& name, const QString& creating_event_name,
                       const QString& ending_event_name);
    MM_OWNED_METHOD* create_owned_method(int id, char type, MM_EVENT* event, MM_OBJECT_TYPE* o_type);
    void create_dependency(int id, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int cardinality_code,
                           const QString& name);
    void create_inheritance(int id, MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type, const QString& name);
    MM_SPECIALISED_METHOD* create_specialised_method(int id, MM_SPECIALISATION* specialisation,
                                                     MM_INHERITED_METHOD* inherited_method);
    MM_ALIASED_METHOD* create_aliased_method(int id, MM_ALIAS* alias, MM_ACQUIRED_METHOD* acquired_method);
    void create_role_fsm(int id, MM_OBJECT_TYPE* o_type, const QString& name, bool default_lifecycle);

    // Carries a new method to the masters and sub types of its object type,
    // until it reaches an object type it came from.
    void propagate_method(MM_METHOD* method);
    void propagate_to_masters(MM_METHOD* method);
    void propagate_to_subtypes(MM_METHOD* method);
    void acquire_via_dependency(MM_METHOD* method, MM_DEPENDENCY* dependency);
    void acquire_dependent_methods(MM_DEPENDENCY* dependency);
    void inherit_super_methods(MM_INHERITANCE* inheritance);
    // Gives the sub type a specialisation of its super type's creating event.
    void specialise_inherited_creating_method(MM_INHERITED_METHOD* m);
    // The sub type's specialised creating event in place of its own. Outside
    // the method check the replaced event is deleted in the same group as the
    // new specialisation is made; the method check deletes nothing.
    MM_SPECIALISATION* replace_creating_event(MM_INHERITED_METHOD* m);
    // A computer-added specialisation, announced but kept out of the history.
    MM_SPECIALISATION* add_computed_specialisation(const QString& name, MM_EVENT* event, MM_INHERITANCE* inheritance);
    // Recomputes the paths of every multiple-propagation constraint.
    void refresh_constraint_paths();

    // States "initial", "exists", "ended" and a transition for every method.
    void add_default_lifecycle(MM_ROLE_FSM* fsm);

    // The method check: computed copies of every owned method, propagated.
    void check_methods();
    void recompute_owned_method(MM_OWNED_METHOD* method);
};
