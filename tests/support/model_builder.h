// Builds small models directly, keeping every list in step the way the add
// commands of the editing engine do, without rule tests or history.
#pragma once

#include "model/ac_creators.h"
#include "model/mm_db.h"
#include "model/mm_error.h"
#include "tests/support/qt_print.h"

#include <QString>

#include <memory>
#include <vector>

// Each call makes one element with its AC_ creator, then enters it by hand in the lists and links
// that must name it, and returns it for later calls to build on. An element must exist before a
// call that links to it: object types before a dependency, an event before its owned method.
class MODEL_BUILDER {
    // Declared before db because members are initialised in declaration order and the default
    // constructor binds db to *own_db_. It stays null when the database belongs to someone else.
    std::unique_ptr<MM_DB> own_db_;

public:
    MODEL_BUILDER() : own_db_(std::make_unique<MM_DB>()), db(*own_db_) {}
    // Builds into a model database that someone else owns.
    explicit MODEL_BUILDER(MM_DB& external) : db(external) {}

    MM_DB& db;
    // Shared by all the creators here, so it can be inspected after a build.
    MM_ERROR error{QString(), nullptr, QString()};

    // An object type goes in two lists, its own and the datatype list it shares with the primitive
    // datatypes.
    MM_OBJECT_TYPE* o_type(const QString& name) {
        auto* o = AC_O_TYPE(&db, &error).create_o_type(0, name);
        db.o_type_list.extend(o);
        db.datatype_list.extend(o);
        return o;
    }
    MM_PRIMITIVE_DATATYPE* datatype(const QString& name) {
        auto* d = AC_PRIMITIVE_DATATYPE(&db, &error).create_primitive_datatype(0, name);
        db.datatype_list.extend(d);
        return d;
    }
    MM_EVENT* event(const QString& name) {
        auto* e = AC_EVENT(&db, &error).create_event(0, name);
        db.event_list.extend(e);
        return e;
    }
    // An alias sits in the event list beside plain events and is also registered on the event it
    // renames.
    MM_ALIAS* alias(const QString& name, MM_EVENT* of) {
        auto* a = AC_ALIAS(&db, &error).create_alias(0, name, of);
        db.event_list.extend(a);
        of->add_alias(a);
        return a;
    }
    // Listed among the events and on its event; the inheritance is handed to the creator only, and
    // its own lists are left alone.
    MM_SPECIALISATION* specialisation(const QString& name, MM_EVENT* of, MM_INHERITANCE* along) {
        auto* s = AC_SPECIALISATION(&db, &error).create_specialisation(0, name, of, along);
        db.event_list.extend(s);
        of->add_specialisation(s);
        return s;
    }
    // Cardinality codes: 1 = 0..1, 2 = 0..*, 3 = 1..1, 4 = 1..*.
    MM_DEPENDENCY* dependency(MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, int code = 3,
                              const QString& name = QString()) {
        // A null name becomes an empty one. The model dump tells them apart, printing <null> for
        // the first and "" for the second.
        auto* d = AC_DEPENDENCY(&db, &error)
                      .create_dependency(0, master, dependent, code, name.isNull() ? QStringLiteral("") : name);
        db.dependency_list.extend(d);
        // The two ends are crossed: the master records the dependency towards its dependent, the
        // dependent the one towards its master.
        master->add_dependent_dependency(d);
        dependent->add_master_dependency(d);
        return d;
    }
    MM_INHERITANCE* inheritance(MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type,
                                const QString& name = QStringLiteral("isa")) {
        auto* i = AC_INHERITANCE(&db, &error).create_inheritance(0, super_type, sub_type, name);
        db.inheritance_list.extend(i);
        super_type->add_sub_inheritance(i);
        sub_type->add_super_inheritance(i);
        return i;
    }
    // The event ends up holding the method twice over: among its methods through add_method, and
    // among its owned methods here.
    MM_OWNED_METHOD* owned(MM_OBJECT_TYPE* o, MM_EVENT* e, char type = 'M') {
        auto* m = AC_OWNED_METHOD(&db, &error).create_owned_method(0, type, e, o);
        add_method(m);
        e->add_owned_method(m);
        return m;
    }
    // The source may be a method of any kind, so an acquired method can itself be the source of
    // the next one, which builds a propagation path step by step.
    MM_ACQUIRED_METHOD* acquired(MM_METHOD* source, MM_DEPENDENCY* d) {
        auto* m = AC_ACQUIRED_METHOD(&db, &error).create_acquired_method(0, source, d);
        add_method(m);
        d->add_acquired_method(m);
        source->add_acquired_method(m);
        return m;
    }
    MM_INHERITED_METHOD* inherited(MM_METHOD* source, MM_INHERITANCE* i) {
        auto* m = AC_INHERITED_METHOD(&db, &error).create_inherited_method(0, source, i);
        add_method(m);
        i->add_inherited_method(m);
        source->add_inherited_method(m);
        return m;
    }
    // Both ends hold a single specialised method, hence set on each side instead of add.
    MM_SPECIALISED_METHOD* specialised(MM_SPECIALISATION* s, MM_INHERITED_METHOD* im) {
        auto* m = AC_SPECIALISED_METHOD(&db, &error).create_specialised_method(0, s, im);
        add_method(m);
        s->set_specialised_method(m);
        im->set_specialised_method(m);
        return m;
    }
    // Uneven ends: an alias keeps a list of aliased methods, while an acquired method has room for
    // one.
    MM_ALIASED_METHOD* aliased(MM_ALIAS* a, MM_ACQUIRED_METHOD* am) {
        auto* m = AC_ALIASED_METHOD(&db, &error).create_aliased_method(0, a, am);
        add_method(m);
        a->add_aliased_method(m);
        am->set_aliased_method(m);
        return m;
    }
    // Owner and type are both dereferenced, so neither may be null.
    MM_ATTRIBUTE* attribute(MM_ELEMENT_WITH_ATTRIBUTES* owner, const QString& name, MM_DATATYPE* type) {
        auto* a = AC_ATTRIBUTE(&db, &error).create_attribute(0, name, type, owner);
        db.attribute_list.extend(a);
        owner->add_attribute(a);
        type->add_typed_attribute(a);
        return a;
    }
    MM_ROLE_FSM* fsm(MM_OBJECT_TYPE* o, const QString& name, bool is_default = false) {
        auto* f = AC_ROLE_FSM(&db, &error).create_role_fsm(0, o, name);
        if (is_default) f->set_default();
        db.role_fsm_list.extend(f);
        o->add_fsm(f);
        return f;
    }
    // States are entered in their machine only, not in a list of the database; the dump finds them
    // through the machine.
    MM_STATE* state(MM_ROLE_FSM* f, const QString& name) {
        auto* s = AC_STATE(&db, &error).create_state(0, f, name);
        f->add_state(s);
        return s;
    }
    MM_INITIAL_STATE* initial_state(MM_ROLE_FSM* f, const QString& name = QStringLiteral("initial")) {
        auto* s = AC_INITIAL_STATE(&db, &error).create_initial_state(0, f, name);
        f->add_state(s);
        return s;
    }
    MM_FINAL_STATE* final_state(MM_ROLE_FSM* f, const QString& name = QStringLiteral("ended")) {
        auto* s = AC_FINAL_STATE(&db, &error).create_final_state(0, f, name);
        f->add_state(s);
        return s;
    }
    // The method should belong to the object type of the machine that holds from, or the integrity
    // check reports the transition.
    MM_TRANSITION* transition(MM_STATE* from, MM_STATE* to, MM_METHOD* m, const QString& name = QStringLiteral("t")) {
        auto* t = AC_TRANSITION(&db, &error).create_transition(0, from, to, name, m);
        from->add_transition(t);
        // A loop from a state to itself is entered once; without the test the state would list the
        // same transition twice.
        if (to != from) to->add_transition(t);
        m->add_transition(t);
        return t;
    }
    MM_COMMENT* comment(const QString& text) {
        auto* c = AC_COMMENT(&db, &error).create_comment(0, text);
        db.comment_list.extend(c);
        return c;
    }
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* constraint(const PATH& primary, const PATH& alternate, MM_OBJECT_TYPE* o) {
        auto* c = AC_CONSTRAINT(&db, &error).create_constraint(0, primary, alternate, o);
        db.constraint_list.extend(c);
        o->add_constraint(c);
        // The builder links no methods to the constraint itself; this call does, after the
        // constraint has been listed.
        c->attach_to_methods();
        return c;
    }

    // A layered diamond lattice: each layer holds two object types, and each
    // object type of a layer is the dependent of both of the layer above.
    std::vector<std::vector<MM_OBJECT_TYPE*>> diamond_lattice(int layers) {
        // With 3 layers this gives 6 object types, L0a to L2b, and 8 dependencies, 4 between each
        // pair of neighbouring layers. Each further layer doubles the paths from the top to a
        // given bottom type. Zero layers give an empty result.
        std::vector<std::vector<MM_OBJECT_TYPE*>> out;
        for (int k = 0; k < layers; ++k) {
            // Elements of a braced list are evaluated left to right, so the "a" type is created
            // before the "b" type.
            out.push_back({o_type(QStringLiteral("L%1a").arg(k)), o_type(QStringLiteral("L%1b").arg(k))});
            if (k > 0)
                for (MM_OBJECT_TYPE* dependent : out[static_cast<std::size_t>(k)])
                    for (MM_OBJECT_TYPE* master : out[static_cast<std::size_t>(k - 1)]) dependency(master, dependent);
        }
        return out;
    }

private:
    // The part common to all kinds of method. It asks the new method for its object type and
    // event, so the creator must have set whatever those two calls rely on, and neither may be
    // null.
    void add_method(MM_METHOD* m) {
        db.method_list.extend(m);
        m->in_o_type()->add_method(m);
        m->for_event()->add_method(m);
    }
};
