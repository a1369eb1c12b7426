// The multi-step creations of the creation handler: object types with their
// events and methods, dependencies and inheritances with the methods they
// carry along, derived methods, default life cycles and the method check.
#include "editing/create_evh.h"

#include "editing/aa_commands.h"
#include "editing/am_commands.h"
#include "editing/cc_commands.h"
#include "editing/command.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "model/ac_creators.h"

#include <vector>

namespace {

// A snapshot of a list, so that changes made while it is walked do not
// disturb the walk.
template <class T>
std::vector<T*> snapshot(const LINKED_LIST_MM<T>& list) {
    // Copies the pointers, not the elements: an element taken out of the list during the walk is
    // still visited.
    return list.items();
}

// A method derived from a computed method is itself a computed copy: it goes
// to the list of computed methods, never into the user's model.
void take_computed_mark(MM_METHOD* derived, const MM_METHOD* source) {
    // Either argument may be null. The mark has to be set before the add command is made, because
    // records_history reads it to decide whether the addition is recorded.
    if (derived && source && source->computed) derived->set_computed(true);
}

// Computed copies are taken away when the method check ends, without a
// history entry; their additions therefore never enter the history either.
bool records_history(const MM_METHOD* method) { return !method->computed; }

bool propagation_wanted(CREATE_EVH* handler) { return handler->parent->options().option_auto_propagation().value(); }

// The sub type's inherited method for a method of its super type, carried on
// from there.
void inherit_via_inheritance(CREATE_EVH* handler, MM_METHOD* method, MM_INHERITANCE* inheritance) {
    // A null result means there is nothing to add, and this branch of the propagation ends here.
    MM_INHERITED_METHOD* m =
        AC_INHERITED_METHOD(handler->mm_db, handler->error).create_inherited_method(0, method, inheritance);
    if (!m) return;
    m->set_computed(method->computed);
    COMMAND::make<AA_INHERITED_METHOD>(handler->parent, m, records_history(m))->execute();
    if (handler->error->no_error() && method->is_disabled) handler->parent->update_evh->set_method_disabled(m, true);
    // Goes back into propagate_method, so a method of a super type reaches the sub type and from
    // there the sub types of that one. After a refused addition the call carries nothing further,
    // since propagate_method tests the error status first.
    handler->propagate_method(m);
}

}  // namespace

MM_ELEMENT* CREATE_EVH::take_last_object() {
    MM_ELEMENT* result = last_object;
    last_object = nullptr;
    return result;
}

// ---------------------------------------------------------------------------
// Derived methods and constraints.

MM_ACQUIRED_METHOD* CREATE_EVH::add_acquired_method(int id, MM_METHOD* via_method, MM_DEPENDENCY* via_dependency,
                                                    char type) {
    MM_ACQUIRED_METHOD* m = AC_ACQUIRED_METHOD(mm_db, error).create_acquired_method(id, via_method, via_dependency);
    if (m) {
        take_computed_mark(m, via_method);
        // The type is set before the method is added, and as a step that is not new, so the
        // history shows the addition and no separate change of type. A refusal here also keeps the
        // method from being added.
        if (type != METHOD_CST::modifying_type) COMMAND::make<AM_METHOD_TYPE>(parent, m, false, type)->execute();
        if (error->no_error()) {
            COMMAND::make<AA_ACQUIRED_METHOD>(parent, m, records_history(m))->execute();
            if (error->no_error() && via_method && via_method->is_disabled)
                parent->update_evh->set_method_disabled(m, true);
        }
    }
    last_object = m;
    return m;
}

MM_INHERITED_METHOD* CREATE_EVH::add_inherited_method(int id, MM_METHOD* via_method, MM_INHERITANCE* via_inheritance) {
    MM_INHERITED_METHOD* m = AC_INHERITED_METHOD(mm_db, error).create_inherited_method(id, via_method, via_inheritance);
    if (m && error->no_error()) {
        take_computed_mark(m, via_method);
        COMMAND::make<AA_INHERITED_METHOD>(parent, m, records_history(m))->execute();
        if (error->no_error() && via_method && via_method->is_disabled)
            parent->update_evh->set_method_disabled(m, true);
    }
    // Set after a refusal too, so a non-null result does not prove that the method is in the
    // model; callers test the error status.
    last_object = m;
    return m;
}

MM_SPECIALISED_METHOD* CREATE_EVH::add_specialised_method(int id, MM_SPECIALISATION* specialisation,
                                                          MM_INHERITED_METHOD* inherited_method) {
    MM_SPECIALISED_METHOD* m =
        AC_SPECIALISED_METHOD(mm_db, error).create_specialised_method(id, specialisation, inherited_method);
    if (m) {
        take_computed_mark(m, inherited_method);
        COMMAND::make<AA_SPECIALISED_METHOD>(parent, m, records_history(m))->execute();
        // The specialised method stands in for the inherited one, which is therefore disabled, but
        // only after the addition succeeded. A refused addition leaves the inherited method as it
        // was.
        if (error->no_error() && inherited_method) parent->update_evh->set_method_disabled(inherited_method, true);
    }
    last_object = m;
    return m;
}

MM_ALIASED_METHOD* CREATE_EVH::add_aliased_method(int id, MM_ALIAS* alias, MM_ACQUIRED_METHOD* acquired_method) {
    MM_ALIASED_METHOD* m = AC_ALIASED_METHOD(mm_db, error).create_aliased_method(id, alias, acquired_method);
    if (m) {
        take_computed_mark(m, acquired_method);
        COMMAND::make<AA_ALIASED_METHOD>(parent, m, records_history(m))->execute();
        // As with a specialised method, the source is disabled once its replacement is in the
        // model.
        if (error->no_error() && acquired_method) parent->update_evh->set_method_disabled(acquired_method, true);
    }
    last_object = m;
    return m;
}

MM_MULTIPLE_PROPAGATION_CONSTRAINT* CREATE_EVH::add_constraint(int id, const PATH& primary_path,
                                                               const PATH& alternate_path, MM_OBJECT_TYPE* o_type) {
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c =
        AC_CONSTRAINT(mm_db, error).create_constraint(id, primary_path, alternate_path, o_type);
    if (c) {
        COMMAND::make<AA_CONSTRAINT>(parent, c, true)->execute();
        // The methods it shares with another constraint name the one the
        // model's order gives, as after every other edit.
        refresh_constraint_paths();
        // Views redraw the constraint marks of the acquired methods.
        for (MM_METHOD* m : snapshot(mm_db->method_list))
            if (mm_as<MM_ACQUIRED_METHOD>(m)) parent->announce_modify(m);
    }
    last_object = c;
    return c;
}

// ---------------------------------------------------------------------------
// Grouped creations.

void CREATE_EVH::create_o_type(int id, const QString& name, const QString& creating_event_name,
                               const QString& ending_event_name) {
    // The group is null when grouping is off. The commands below then run just the same, each as
    // its own history entry, and end_cascade accepts the null.
    CC_CASCADE* group = begin_cascade();
    auto* cascade = COMMAND::make<CC_ADD_O_TYPE>(parent, id, name);
    cascade->execute();
    if (error->no_error()) {
        MM_OBJECT_TYPE* o_type = AS_SEARCH_O_TYPE_BY_NAME(mm_db).search(name);
        OPTIONS& options = parent->options();
        // Without generated events there is no event for the two methods;
        // they are then not made.
        if (options.option_default_cr_e_events().value()) {
            MM_EVENT* creating_event = add_event(0, creating_event_name, true);
            MM_EVENT* ending_event = nullptr;
            // Making or running a command clears the shared error status, so it is tested between
            // the steps. Without the test, a successful second event would hide the refusal of the
            // first and the methods would be made with a missing event.
            if (error->no_error()) ending_event = add_event(0, ending_event_name, true);
            if (error->no_error() && o_type && options.option_default_cr_e_methods().value()) {
                create_owned_method(0, METHOD_CST::creating_type, creating_event, o_type);
                if (error->no_error()) create_owned_method(0, METHOD_CST::ending_type, ending_event, o_type);
            }
        }
    }
    // Set at the end because the event and method additions above leave their own elements in
    // last_object.
    last_object = cascade->o_type;
    end_cascade(group);
}

MM_OWNED_METHOD* CREATE_EVH::create_owned_method(int id, char type, MM_EVENT* event, MM_OBJECT_TYPE* o_type) {
    CC_CASCADE* group = begin_cascade();
    MM_OWNED_METHOD* m = add_owned_method(id, type, event, o_type);
    // A null method is accepted. Propagation can create specialisations and specialised methods,
    // which overwrite last_object, so it is set again afterwards.
    propagate_method(m);
    last_object = m;
    end_cascade(group);
    return m;
}

void CREATE_EVH::create_dependency(int id, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int cardinality_code,
                                   const QString& name) {
    CC_CASCADE* group = begin_cascade();
    MM_DEPENDENCY* d = AC_DEPENDENCY(mm_db, error).create_dependency(id, master, dependent, cardinality_code, name);
    if (d) {
        COMMAND::make<AA_DEPENDENCY>(parent, d, true)->execute();
        // The dependency has to be in the model first. The methods the dependent object type
        // already has are then acquired by the master, as if each had been created after the
        // dependency.
        if (error->no_error() && propagation_wanted(this)) acquire_dependent_methods(d);
    }
    last_object = d;
    end_cascade(group);
}

void CREATE_EVH::create_inheritance(int id, MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type, const QString& name) {
    CC_CASCADE* group = begin_cascade();
    MM_INHERITANCE* i = AC_INHERITANCE(mm_db, error).create_inheritance(id, super_type, sub_type, name);
    if (i) {
        COMMAND::make<AA_INHERITANCE>(parent, i, true)->execute();
        // The counterpart for inheritance: the methods the super type already has are handed down
        // to the sub type through the new inheritance.
        if (error->no_error() && propagation_wanted(this)) inherit_super_methods(i);
    }
    last_object = i;
    end_cascade(group);
}

MM_SPECIALISED_METHOD* CREATE_EVH::create_specialised_method(int id, MM_SPECIALISATION* specialisation,
                                                             MM_INHERITED_METHOD* inherited_method) {
    CC_CASCADE* group = begin_cascade();
    MM_SPECIALISED_METHOD* m = add_specialised_method(id, specialisation, inherited_method);
    // The specialised method is a new method of the sub type, so it travels on to that type's own
    // masters and sub types like an owned one.
    propagate_method(m);
    last_object = m;
    end_cascade(group);
    return m;
}

MM_ALIASED_METHOD* CREATE_EVH::create_aliased_method(int id, MM_ALIAS* alias, MM_ACQUIRED_METHOD* acquired_method) {
    CC_CASCADE* group = begin_cascade();
    MM_ALIASED_METHOD* m = add_aliased_method(id, alias, acquired_method);
    propagate_method(m);
    // Done after the propagation, because the acquired methods for the alias that receive the
    // constraint can be made by it. The alias is passed as the event whose methods are looked for
    // along the chain.
    if (m && error->no_error() && acquired_method && acquired_method->has_constraint_in_chain())
        attach_alias_to_constraint(acquired_method, alias);
    last_object = m;
    end_cascade(group);
    return m;
}

void CREATE_EVH::create_role_fsm(int id, MM_OBJECT_TYPE* o_type, const QString& name, bool default_lifecycle) {
    CC_CASCADE* group = begin_cascade();
    MM_ROLE_FSM* fsm = AC_ROLE_FSM(mm_db, error).create_role_fsm(id, o_type, name);
    if (fsm) {
        COMMAND::make<AA_ROLE_FSM>(parent, fsm, true)->execute();
        if (error->no_error() && default_lifecycle) add_default_lifecycle(fsm);
    }
    last_object = fsm;
    end_cascade(group);
}

// ---------------------------------------------------------------------------
// Propagation.

void CREATE_EVH::propagate_method(MM_METHOD* method) {
    // The centre of the recursion: each derived method comes back here through
    // acquire_via_dependency or inherit_via_inheritance. If C depends on B and B on A, a method of
    // C gives an acquired method in B, and that one gives another in A. A null method or a pending
    // error ends the branch.
    if (method && error->no_error()) {
        MM_OBJECT_TYPE* o_type = method->in_o_type();
        // A method that came from this object type stops here: no cycles.
        if (o_type && !method->has_origin_in(o_type)) {
            if (checking_methods || propagation_wanted(this)) {
                propagate_to_masters(method);
                propagate_to_subtypes(method);
            }
            auto* inherited = mm_as<MM_INHERITED_METHOD>(method);
            // Kept outside the preference test above because specialise_inherited_creating_method
            // decides by itself, from the computed mark and the preference, whether to go on.
            if (inherited && inherited->is_creating() && inherited->can_be_specialised())
                specialise_inherited_creating_method(inherited);
        }
    }
    // Runs at every level of the recursion and also when nothing was carried on, so the paths
    // match the model after a refusal as well.
    refresh_constraint_paths();
}

void CREATE_EVH::propagate_to_masters(MM_METHOD* method) {
    MM_OBJECT_TYPE* o_type = method ? method->in_o_type() : nullptr;
    if (!o_type) return;
    // Walks the dependencies in which this object type is the dependent, so the method moves
    // towards the masters; propagate_to_subtypes covers the other direction.
    for (MM_DEPENDENCY* d : snapshot(o_type->master_list)) acquire_via_dependency(method, d);
}

void CREATE_EVH::propagate_to_subtypes(MM_METHOD* method) {
    MM_OBJECT_TYPE* o_type = method ? method->in_o_type() : nullptr;
    if (!o_type) return;
    for (MM_INHERITANCE* i : snapshot(o_type->sub_type_list)) inherit_via_inheritance(this, method, i);
}

void CREATE_EVH::acquire_via_dependency(MM_METHOD* method, MM_DEPENDENCY* dependency) {
    if (!method) return;
    // Differs from add_acquired_method in three ways: the type is left as the creator gives it,
    // last_object is not touched, and the new method is propagated at once. Id 0 takes the next id
    // of the counter.
    MM_ACQUIRED_METHOD* m = AC_ACQUIRED_METHOD(mm_db, error).create_acquired_method(0, method, dependency);
    if (!m) return;
    take_computed_mark(m, method);
    COMMAND::make<AA_ACQUIRED_METHOD>(parent, m, records_history(m))->execute();
    if (error->no_error() && method->is_disabled) parent->update_evh->set_method_disabled(m, true);
    propagate_method(m);
}

void CREATE_EVH::acquire_dependent_methods(MM_DEPENDENCY* dependency) {
    if (!dependency || !dependency->dependent) return;
    MM_OBJECT_TYPE* dependent = dependency->dependent;
    for (MM_METHOD* m : dependent->methods_copy())
        if (dependent->method_list.has(m)) acquire_via_dependency(m, dependency);
}

void CREATE_EVH::inherit_super_methods(MM_INHERITANCE* inheritance) {
    if (!inheritance || !inheritance->super_type) return;
    MM_OBJECT_TYPE* super_type = inheritance->super_type;
    // The same look-up as in acquire_dependent_methods, for the same reason: an earlier round may
    // have removed the method.
    for (MM_METHOD* m : super_type->methods_copy())
        if (super_type->method_list.has(m)) inherit_via_inheritance(this, m, inheritance);
}

// Tries three cases in order. If the sub type already has a specialised inherited method for the
// event, nothing more is made outside the method check. Otherwise an existing specialisation for
// the same inheritance is reused. Only when there is neither does replace_creating_event make a
// new one, which may delete the sub type's own creating event.
void CREATE_EVH::specialise_inherited_creating_method(MM_INHERITED_METHOD* m) {
    MM_OBJECT_TYPE* sub_type = m ? m->in_o_type() : nullptr;
    MM_EVENT* event = m ? m->for_event() : nullptr;
    if (!sub_type || !event) return;

    MM_INHERITED_METHOD* specialised_already = nullptr;
    for (MM_METHOD* candidate : sub_type->methods_for_event(event)) {
        auto* inherited = mm_as<MM_INHERITED_METHOD>(candidate);
        if (inherited && inherited->specialised_method) {
            specialised_already = inherited;
            break;
        }
    }
    if (specialised_already) {
        // During the method check the existing specialisation is matched by a
        // computed copy; the user's methods stay as they are.
        if (checking_methods) {
            MM_INHERITED_METHOD* copy =
                AC_INHERITED_METHOD(mm_db, error)
                    .create_inherited_method(0, specialised_already->via_method, specialised_already->via_inheritance);
            if (copy) {
                // Marked before it is used as the source, so that the specialised method made from
                // it takes the mark over and stays out of the history.
                copy->set_computed(true);
                create_specialised_method(0, specialised_already->specialised_method->specialisation(), copy);
            }
        }
        return;
    }

    // A computed copy goes on whatever the preference says; a method of the user's goes on only
    // when propagation is wanted.
    const bool go_on = m->computed || propagation_wanted(this);
    MM_SPECIALISATION* existing = nullptr;
    for (MM_SPECIALISATION* s : event->specialisations) {
        // One event can be specialised for several sub types, so the inheritance tells them apart:
        // a creating event of Person may have one specialisation for Employee and another for
        // Customer, and only the one of m's own inheritance fits.
        if (s->inheritance == m->via_inheritance) {
            existing = s;
            break;
        }
    }
    if (existing) {
        if (go_on) create_specialised_method(0, existing, m);
        return;
    }
    if (!go_on) return;
    MM_SPECIALISATION* made = replace_creating_event(m);
    // The specialisation is returned even when its addition was refused, hence the test of the
    // status beside the null test.
    if (made && error->no_error()) create_specialised_method(0, made, m);
}

MM_SPECIALISATION* CREATE_EVH::replace_creating_event(MM_INHERITED_METHOD* m) {
    MM_OBJECT_TYPE* sub_type = m ? m->in_o_type() : nullptr;
    MM_EVENT* general_event = (m && m->via_method) ? m->via_method->for_event() : nullptr;
    if (!sub_type || !general_event) return nullptr;

    // The name is taken as text: the event it comes from may be deleted below.
    QString name;
    MM_EVENT* replaced = nullptr;
    const std::vector<MM_METHOD*> owned = sub_type->owned_creating_methods();
    if (owned.empty()) {
        // Without a creating method of its own, a sub type named "Employee" gets the name
        // "cr_Employee". An event that already has this name counts as the replaced one; if the
        // search finds none, nothing is deleted below. With owned creating methods, the event of
        // the first one gives both the name and the replaced event.
        name = QStringLiteral("cr_") + sub_type->name();
        replaced = AS_SEARCH_EVENT_BY_NAME(mm_db).search(name);
    } else {
        replaced = owned.front()->for_event();
        if (replaced) name = QString(replaced->name());
    }

    // The deletion and the new specialisation form one step of the history,
    // so one Undo brings the replaced event back. The method check makes
    // computed copies only and never deletes anything of the user's.
    CC_CASCADE* group = begin_cascade();
    // The new specialisation takes over the name, so the old event goes first. The general event
    // is excluded because it is the one about to be specialised and must stay in the model.
    if (replaced && replaced != general_event && !checking_methods)
        parent->delete_evh->delete_element(replaced, true, true);
    MM_SPECIALISATION* made = nullptr;
    // On the computed path the group collects no specialisation, because that one is written to
    // the model without a command.
    if (m->computed || checking_methods)
        made = add_computed_specialisation(name, general_event, m->via_inheritance);
    else
        made = add_specialisation(0, name, general_event, m->via_inheritance, true);
    last_object = made;
    end_cascade(group);
    return made;
}

MM_SPECIALISATION* CREATE_EVH::add_computed_specialisation(const QString& name, MM_EVENT* event,
                                                           MM_INHERITANCE* inheritance) {
    MM_SPECIALISATION* s = AC_SPECIALISATION(mm_db, error).create_specialisation(0, name, event, inheritance);
    if (!s) return nullptr;
    // Marked, listed and linked to its event before the announcement, so views that react to it
    // find the specialisation complete. As no command is involved, Undo does not take it back.
    s->set_computer_added(true);
    mm_db->event_list.extend(s);
    if (event) event->add_specialisation(s);
    parent->announce_add(s);
    return s;
}

void CREATE_EVH::refresh_constraint_paths() {
    // Every Undo and Redo comes here: a model without constraints has
    // nothing to work out, whatever its size.
    if (mm_db->constraint_list.is_empty()) return;
    // Walks the constraints by object type, in the order of the model's lists. That order decides
    // which constraint a shared method names, so another order of the walk could give another
    // result.
    for (MM_OBJECT_TYPE* o : snapshot(mm_db->o_type_list))
        for (MM_CONSTRAINT* c : snapshot(o->has_constraints))
            if (auto* mpc = mm_as<MM_MULTIPLE_PROPAGATION_CONSTRAINT>(c)) mpc->refresh_paths();
}

// ---------------------------------------------------------------------------
// Default life cycle.

void CREATE_EVH::add_default_lifecycle(MM_ROLE_FSM* fsm) {
    if (!fsm) return;
    // Starting from an empty list means the searches by name below can find no states but the ones
    // added here.
    fsm->state_list.wipe_out();
    add_initial_state(0, fsm, QStringLiteral("initial"));
    add_state(0, fsm, QStringLiteral("exists"));
    add_final_state(0, fsm, QStringLiteral("ended"));

    RETRIEVE_EVH* retrieve = parent->retrieve_evh;
    MM_STATE* initial = retrieve->state_by_name(QStringLiteral("initial"), fsm);
    MM_STATE* exists = retrieve->state_by_name(QStringLiteral("exists"), fsm);
    MM_STATE* ended = retrieve->state_by_name(QStringLiteral("ended"), fsm);
    // Each of the three kinds of transition starts or ends at "exists", so without that state
    // there is nothing to connect.
    if (!fsm->o_type || !exists) return;
    for (MM_METHOD* m : snapshot(fsm->o_type->method_list)) {
        MM_STATE* from = nullptr;
        MM_STATE* to = nullptr;
        switch (m->type) {
            case METHOD_CST::creating_type:
                from = initial;
                to = exists;
                break;
            case METHOD_CST::modifying_type:
                from = exists;
                to = exists;
                break;
            case METHOD_CST::ending_type:
                from = exists;
                to = ended;
                break;
            default: break;
        }
        // When "initial" or "ended" could not be added, only the creating or the ending methods go
        // without a transition; the others still get theirs.
        if (from && to) add_transition(0, from, to, m);
    }
}

// ---------------------------------------------------------------------------
// The method check.

void CREATE_EVH::check_methods() {
    MAIN_WINDOW_PORT* window = parent->main_w;
    if (window) window->set_status_text(QStringLiteral("Checking methods"));

    // Propagation ignores the preference only while checking_methods is true, and this method does
    // not set it: the caller has to.
    std::vector<MM_METHOD*> to_check;
    // An object type without a creating or ending method is checked with a
    // method for the event named after it. An event that cannot be added
    // (its name is refused) gives no method.
    auto missing_method = [&](MM_OBJECT_TYPE* o, const QString& prefix, char type) {
        const QString name = prefix + o->name();
        MM_EVENT* event = AS_SEARCH_EVENT_BY_NAME(mm_db).search(name);
        if (!event) {
            // Added as not new, so the event makes no history entry, and then marked as added by
            // the computer. An event of that name that already exists is used as it is and gets no
            // mark.
            event = add_event(0, name, false);
            if (event) event->set_computer_added(true);
        }
        if (!event) return;
        // No add command is run for this method. It serves as a pattern in to_check, from which
        // recompute_owned_method takes the type, event and object type of the computed copy.
        if (MM_OWNED_METHOD* m = AC_OWNED_METHOD(mm_db, error).create_owned_method(0, type, event, o))
            to_check.push_back(m);
    };
    for (MM_OBJECT_TYPE* o : snapshot(mm_db->o_type_list)) {
        // An object type "Order" with a creating but no ending method gets a pattern for the event
        // "end_Order" only.
        if (!o->has_creating_method()) missing_method(o, QStringLiteral("cr_"), METHOD_CST::creating_type);
        if (!o->has_ending_method()) missing_method(o, QStringLiteral("end_"), METHOD_CST::ending_type);
    }
    // Collected before the first recomputation, so the copies made below are not checked in their
    // turn.
    for (MM_METHOD* m : snapshot(mm_db->method_list)) to_check.push_back(m);

    for (MM_METHOD* m : to_check) {
        auto* owned = mm_as<MM_OWNED_METHOD>(m);
        // Derived methods are passed over, because their computed counterparts arise when the
        // copies of the owned methods are propagated.
        if (!owned) continue;
        MM_OBJECT_TYPE* o = owned->in_o_type();
        // An object type with a super type gets its creating method from the specialisation of the
        // super type's creating event, which the propagation makes, so its own one is not
        // recomputed.
        if (owned->is_creating() && o && !o->super_type_list.is_empty()) continue;
        recompute_owned_method(owned);
    }

    // A second pass, because an aliased method is rebuilt on a computed acquired method, and those
    // exist only after the owned methods have been propagated.
    for (MM_METHOD* m : to_check) {
        auto* aliased = mm_as<MM_ALIASED_METHOD>(m);
        MM_ACQUIRED_METHOD* a = aliased ? aliased->acquired_method : nullptr;
        if (!a || !a->via_dependency || !a->via_method) continue;
        // A snapshot is needed here, since create_aliased_method adds and propagates computed
        // methods while the list is walked.
        for (MM_METHOD* c_method : snapshot(*mm_db->computed_method_list)) {
            auto* c = mm_as<MM_ACQUIRED_METHOD>(c_method);
            if (!c || !c->via_dependency || !c->via_method) continue;
            // The computed copy that corresponds to the user's acquired method is the one that
            // came along the same dependency from a method for the same event. Several copies can
            // match, and each gets an aliased method.
            if (c->via_dependency->master == a->via_dependency->master &&
                c->via_method->for_event() == a->via_method->for_event() && c->via_dependency == a->via_dependency) {
                MM_ALIASED_METHOD* made = create_aliased_method(0, aliased->alias(), c);
                if (made) made->set_computed(false);
            }
        }
    }

    if (window) window->set_status_text(QStringLiteral(""));
}

void CREATE_EVH::recompute_owned_method(MM_OWNED_METHOD* method) {
    // Builds a second method with the same type, event and object type; the user's method is only
    // read.
    MM_OWNED_METHOD* m =
        AC_OWNED_METHOD(mm_db, error).create_owned_method(0, method->type, method->for_event(), method->in_o_type());
    if (!m) return;
    // Set before the addition and the propagation: the methods derived from this one take the mark
    // over, which keeps the whole set of copies out of the history.
    m->set_computed(true);
    COMMAND::make<AA_OWNED_METHOD>(parent, m, false)->execute();
    propagate_method(m);
}
