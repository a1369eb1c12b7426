/*
 * Checks how the methods of object types derive from each other and what follows from that. An
 * owned method is the root; an acquired one carries it from a dependent up to its master, an
 * inherited one from a super type down to a sub type, and specialised and aliased ones put another
 * event on an existing method. Three fixtures build such chains, and the tests read values found
 * by walking them, such as event, origin and path. Others change a name, type, text, constraint or
 * disabled state and check which related methods follow. The last test damages the chains into
 * cycles and expects each walk to end.
 */
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Party is the super type of Customer; Customer is the master of Order.
struct KindsFixture {
    // Members are initialised in the order they are declared and use the ones above them. The
    // builder must therefore stay first, and a method must come after the method and the relation
    // it is made from.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* party = b.o_type("Party");
    MM_OBJECT_TYPE* customer = b.o_type("Customer");
    MM_OBJECT_TYPE* order = b.o_type("Order");
    MM_DEPENDENCY* places = b.dependency(customer, order);
    MM_INHERITANCE* isa = b.inheritance(party, customer);
    MM_EVENT* cr_order = b.event("cr_order");
    MM_EVENT* end_party = b.event("end_party");
    MM_OWNED_METHOD* owned = b.owned(order, cr_order, 'C');
    MM_ACQUIRED_METHOD* acquired = b.acquired(owned, places);
    MM_OWNED_METHOD* party_end = b.owned(party, end_party, 'E');
    MM_INHERITED_METHOD* inherited = b.inherited(party_end, isa);
    // The new event stands for end_party in Customer. It is tied to the same inheritance that
    // brought the inherited method there, and the specialised method below joins the two.
    MM_SPECIALISATION* end_customer = b.specialisation("end_customer", end_party, isa);
    MM_SPECIALISED_METHOD* specialised = b.specialised(end_customer, inherited);
    MM_ALIAS* place = b.alias("place", cr_order);
};

// Master M holds four acquired methods for ev from C (a4 under an alias) and
// one for the same event from D, which owns ev as well.
struct ParallelFixture {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* m = b.o_type("M");
    MM_OBJECT_TYPE* c = b.o_type("C");
    MM_OBJECT_TYPE* d = b.o_type("D");
    MM_EVENT* ev = b.event("ev");
    MM_OWNED_METHOD* own_c = b.owned(c, ev, 'M');
    MM_OWNED_METHOD* own_d = b.owned(d, ev, 'M');
    // Each call makes a dependency of its own between M and C, so the four methods share event and
    // origin but not their path.
    MM_ACQUIRED_METHOD* a1 = b.acquired(own_c, b.dependency(m, c));
    MM_ACQUIRED_METHOD* a2 = b.acquired(own_c, b.dependency(m, c));
    MM_ACQUIRED_METHOD* a3 = b.acquired(own_c, b.dependency(m, c));
    MM_ACQUIRED_METHOD* a4 = b.acquired(own_c, b.dependency(m, c));
    MM_ACQUIRED_METHOD* from_d = b.acquired(own_d, b.dependency(m, d));
    // The alias is given in the constructor body, when all members exist. It takes a4 out of the
    // group that a1, a2 and a3 form.
    ParallelFixture() { a4->set_alias_name("other"); }
};

// X owns ev; A and B are masters of X, T is the master of A and B, U the
// master of T. T therefore acquires ev along T-A-X and along T-B-X.
struct DiamondFixture {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* u = b.o_type("U");
    MM_OBJECT_TYPE* t = b.o_type("T");
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* bt = b.o_type("B");
    MM_OBJECT_TYPE* x = b.o_type("X");
    MM_EVENT* ev = b.event("ev");
    MM_OWNED_METHOD* own = b.owned(x, ev, 'C');
    // Every method is made from the one a level below: own in X, a_x in A, t_a in T, u_a in U, and
    // likewise through B. The two methods in U share the dependency u_t, so only their lower steps
    // tell them apart.
    MM_ACQUIRED_METHOD* a_x = b.acquired(own, b.dependency(a, x));
    MM_ACQUIRED_METHOD* b_x = b.acquired(own, b.dependency(bt, x));
    MM_ACQUIRED_METHOD* t_a = b.acquired(a_x, b.dependency(t, a));
    MM_ACQUIRED_METHOD* t_b = b.acquired(b_x, b.dependency(t, bt));
    MM_DEPENDENCY* u_t = b.dependency(u, t);
    MM_ACQUIRED_METHOD* u_a = b.acquired(t_a, u_t);
    MM_ACQUIRED_METHOD* u_b = b.acquired(t_b, u_t);
};

}  // namespace

TEST(Methods, KindsLettersNamesAndDerivations) {
    KindsFixture f;
    // The aliased method takes the type of its acquired method at creation.
    f.acquired->type = 'E';
    MM_ALIASED_METHOD* aliased = f.b.aliased(f.place, f.acquired);
    // Changing the source afterwards must not reach the aliased method: its row expects E while
    // the row of the acquired method expects M.
    f.acquired->type = 'M';

    struct Row {
        MM_METHOD* method;
        char letter;
        const char* kind;
        MM_EVENT* event;
        MM_OBJECT_TYPE* o_type;
        char type;
        // Null for the specialised and the aliased method as well as for the owned one, although
        // the origin chain of the first two leads on to the method they are based on.
        MM_METHOD* parent;
        std::vector<MM_METHOD*> chain;
        // Made of the method's name, its kind letter and its type, so an acquired method of type M
        // for cr_order reads "cr_order: A/M".
        const char* display;
    };
    const Row rows[] = {
        {f.owned, 'O', "OWNED METHOD", f.cr_order, f.order, 'C', nullptr, {f.owned}, "cr_order: O/C"},
        {f.acquired,
         'A',
         "ACQUIRED METHOD",
         f.cr_order,
         f.customer,
         'M',
         f.owned,
         {f.acquired, f.owned},
         "cr_order: A/M"},
        {f.inherited,
         'I',
         "INHERITED METHOD",
         f.end_party,
         f.customer,
         'E',
         f.party_end,
         {f.inherited, f.party_end},
         "end_party: I/E"},
        {f.specialised,
         'S',
         "SPECIALISED METHOD",
         f.end_customer,
         f.customer,
         'E',
         nullptr,
         {f.specialised, f.inherited, f.party_end},
         "end_customer: S/E"},
        {aliased,
         'L',
         "ALIASED METHOD",
         f.place,
         f.customer,
         'E',
         nullptr,
         {aliased, f.acquired, f.owned},
         "place: L/E"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(r.method->kind_letter(), r.letter);
        EXPECT_EQ(r.method->type_name(), QString::fromLatin1(r.kind));
        // The kind name is one string object for the whole run.
        EXPECT_EQ(r.method->type_name().constData(), r.method->type_name().constData());
        EXPECT_EQ(r.method->for_event(), r.event);
        EXPECT_EQ(r.method->in_o_type(), r.o_type);
        EXPECT_EQ(r.method->type, r.type);
        EXPECT_EQ(r.method->parent_method(), r.parent);
        EXPECT_EQ(r.method->origin_chain(), r.chain);
        EXPECT_EQ(r.method->display_name(), QString::fromLatin1(r.display));
        EXPECT_FALSE(r.method->is_circular());
    }
    // The qualified call bypasses the override and reaches the base version, which must also hand
    // out one shared string, here compared across two methods of different kinds.
    EXPECT_EQ(f.owned->MM_METHOD::type_name(), QStringLiteral("METHOD"));
    EXPECT_EQ(f.owned->MM_METHOD::type_name().constData(), f.acquired->MM_METHOD::type_name().constData());

    // Only acquisition and inheritance steps count as an origin.
    EXPECT_TRUE(f.acquired->has_origin_in(f.order));
    // The object type that holds the method is not an origin of it; the search starts one step
    // further on.
    EXPECT_FALSE(f.acquired->has_origin_in(f.customer));
    EXPECT_TRUE(f.inherited->has_origin_in(f.party));
    // The origin chain does reach party_end in Party, but its first step is a specialisation, and
    // the search does not go past that.
    EXPECT_FALSE(f.specialised->has_origin_in(f.party));
    EXPECT_FALSE(aliased->has_origin_in(f.order));
}

TEST(Methods, NewAttributeBelongsToTheMethodButIsNotListed) {
    KindsFixture f;
    MM_PRIMITIVE_DATATYPE* integer = f.b.datatype("Integer");
    // The caller owns the new attribute. It already knows its method, but the method's own list
    // stays empty, so it goes away with attr at the end of the test.
    std::unique_ptr<MM_ATTRIBUTE> attr = f.acquired->new_attribute(7, "amount", integer);
    auto* method_attr = dynamic_cast<MM_METHOD_ATTRIBUTE*>(attr.get());
    ASSERT_NE(method_attr, nullptr);
    EXPECT_EQ(method_attr->method(), f.acquired);
    EXPECT_EQ(attr->id, 7);
    EXPECT_EQ(attr->name(), QStringLiteral("amount"));
    EXPECT_EQ(attr->datatype, integer);
    EXPECT_TRUE(f.acquired->has_attributes.is_empty());
}

TEST(Methods, RenamedEventRenamesItsMethodsButNotAnAlias) {
    KindsFixture f;
    // A second dependency between the same two types gives Customer another method for cr_order,
    // which then gets an alias while the first one keeps the event's name.
    MM_ACQUIRED_METHOD* other = f.b.acquired(f.owned, f.b.dependency(f.customer, f.order));
    other->set_alias_name("place_order");

    f.cr_order->rename("create_order");
    EXPECT_EQ(f.owned->name(), QStringLiteral("create_order"));
    EXPECT_EQ(f.acquired->name(), QStringLiteral("create_order"));
    EXPECT_EQ(f.owned->display_name(), QStringLiteral("create_order: O/C"));
    EXPECT_EQ(other->name(), QStringLiteral("place_order"));
    EXPECT_EQ(other->event_name(), QStringLiteral("place_order"));
    EXPECT_EQ(f.acquired->event_name(), QStringLiteral("create_order"));

    // A name given to one method is its own: the event and the other methods
    // keep theirs, and no other element changes.
    f.owned->set_name("mine");
    EXPECT_EQ(f.owned->name(), QStringLiteral("mine"));
    EXPECT_EQ(f.cr_order->name(), QStringLiteral("create_order"));
    EXPECT_EQ(f.acquired->name(), QStringLiteral("create_order"));
    EXPECT_EQ(f.end_party->name(), QStringLiteral("end_party"));
    EXPECT_EQ(f.order->name(), QStringLiteral("Order"));

    // Without its alias the method follows its event's name again.
    other->clear_alias();
    EXPECT_EQ(other->name(), QStringLiteral("create_order"));
    // The second rename shows that clearing the alias restores the tie to the event and does not
    // just copy the name it had at that moment.
    f.cr_order->rename("make_order");
    EXPECT_EQ(other->name(), QStringLiteral("make_order"));
    EXPECT_EQ(f.acquired->name(), QStringLiteral("make_order"));
}

TEST(Methods, SetAliasNameClearsOnEmptyNullOrTheEventsOwnName) {
    struct Row {
        const char* label;
        QString alias;
        bool keeps_alias;
        const char* name;
    };
    const Row rows[] = {
        {"empty", QStringLiteral(""), false, "cr_order"},
        {"null", QString(), false, "cr_order"},
        {"own name", QStringLiteral("cr_order"), false, "cr_order"},
        {"other name", QStringLiteral("place"), true, "place"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        KindsFixture f;
        // An alias is set first so that clearing can be seen. On a method without one, the first
        // three rows would pass even if the call did nothing.
        f.acquired->set_alias_name("before");
        ASSERT_TRUE(f.acquired->has_alias_name());
        f.acquired->set_alias_name(r.alias);
        EXPECT_EQ(f.acquired->has_alias_name(), r.keeps_alias);
        EXPECT_EQ(f.acquired->name(), QString::fromLatin1(r.name));
        EXPECT_EQ(f.acquired->event_name(), QString::fromLatin1(r.name));
        EXPECT_EQ(f.cr_order->name(), QStringLiteral("cr_order"));
    }
}

TEST(Methods, ParallelAcquiredMethodsAreKeptAlike) {
    ParallelFixture f;
    // The method asked is not in its own list. The method from D has the same event and the same
    // master, but its origin is another object type, so it is not parallel.
    EXPECT_EQ(f.a1->parallel_acquired_methods(), (std::vector<MM_ACQUIRED_METHOD*>{f.a2, f.a3}));
    EXPECT_TRUE(f.a4->parallel_acquired_methods().empty());
    EXPECT_EQ(f.from_d->origin_o_type(), f.d);
    EXPECT_TRUE(f.from_d->parallel_acquired_methods().empty());

    // The setters are called on different members of the group, since a change must spread from
    // whichever method receives it.
    f.a2->set_type('E');
    f.a1->set_precondition("pre");
    f.a3->set_implementation("impl");
    f.a2->set_postcondition("post");
    for (MM_ACQUIRED_METHOD* m : {f.a1, f.a2, f.a3}) {
        EXPECT_EQ(m->type, 'E');
        EXPECT_EQ(m->precondition, QStringLiteral("pre"));
        EXPECT_EQ(m->implementation, QStringLiteral("impl"));
        EXPECT_EQ(m->postcondition, QStringLiteral("post"));
    }
    // The method under an alias and the one of another origin keep theirs.
    for (MM_ACQUIRED_METHOD* m : {f.a4, f.from_d}) {
        EXPECT_EQ(m->type, 'M');
        EXPECT_TRUE(m->precondition.isEmpty());
        EXPECT_TRUE(m->postcondition.isEmpty());
    }
}

TEST(Methods, ClearAliasTakesTypeAndTextsFromTheFirstParallelMethod) {
    ParallelFixture f;
    // The setters on a1 also reach a2 and a3 but not a4, which still has its alias.
    f.a1->set_type('C');
    f.a1->set_precondition("pre");
    f.a1->set_implementation("impl");
    f.a1->set_postcondition("post");
    // Writing the field directly avoids the spreading of set_type. The types are now C, E and C
    // for a1, a2 and a3, so a4 shows which method it copied from.
    f.a2->type = 'E';  // only the first parallel method counts
    // This text is lost below: once the alias is gone, a4 belongs to the group again and has to
    // match it.
    f.a4->set_precondition("own pre");

    f.a4->clear_alias();
    EXPECT_FALSE(f.a4->has_alias_name());
    EXPECT_EQ(f.a4->name(), QStringLiteral("ev"));
    EXPECT_EQ(f.a4->type, 'C');
    EXPECT_EQ(f.a4->precondition, QStringLiteral("pre"));
    EXPECT_EQ(f.a4->implementation, QStringLiteral("impl"));
    EXPECT_EQ(f.a4->postcondition, QStringLiteral("post"));

    // Without parallel methods only the name changes.
    KindsFixture k;
    k.acquired->set_alias_name("place");
    k.acquired->set_type('C');
    k.acquired->set_precondition("keep");
    k.acquired->clear_alias();
    EXPECT_EQ(k.acquired->name(), QStringLiteral("cr_order"));
    EXPECT_EQ(k.acquired->type, 'C');
    EXPECT_EQ(k.acquired->precondition, QStringLiteral("keep"));
}

TEST(Methods, OriginObjectTypeStopsBehindAnInheritance) {
    // Dep owns ev; Super acquires it; Sub inherits it; Top acquires that.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* top = b.o_type("Top");
    MM_OBJECT_TYPE* sub = b.o_type("Sub");
    MM_OBJECT_TYPE* super = b.o_type("Super");
    MM_OBJECT_TYPE* dep = b.o_type("Dep");
    MM_EVENT* ev = b.event("ev");
    MM_ACQUIRED_METHOD* in_super = b.acquired(b.owned(dep, ev), b.dependency(super, dep));
    MM_INHERITED_METHOD* in_sub = b.inherited(in_super, b.inheritance(super, sub));
    MM_ACQUIRED_METHOD* in_top = b.acquired(in_sub, b.dependency(top, sub));
    EXPECT_EQ(in_super->origin_o_type(), dep);
    // The chain runs from Top over Sub and Super to Dep. The step from Sub to Super is an
    // inheritance, so the search stops at Super, whereas has_origin_in follows the chain to its
    // end and finds Dep.
    EXPECT_EQ(in_top->origin_o_type(), super);
    EXPECT_EQ(in_top->for_event(), ev);
    EXPECT_TRUE(in_top->has_origin_in(dep));
}

TEST(Methods, TypesCompatibleFailsOnlyForCreatingAgainstEnding) {
    ParallelFixture f;
    const char types[] = {'C', 'M', 'E'};
    for (char mine : types) {
        for (char theirs : types) {
            // The fields are written directly because a1 and a2 are parallel: set_type would give
            // both the same type, and no mixed pair could be tested.
            f.a1->type = mine;
            f.a2->type = theirs;
            // Of the nine pairs only C/E and E/C fail; M goes with every type, and equal types go
            // together.
            const bool expected = !((mine == 'C' && theirs == 'E') || (mine == 'E' && theirs == 'C'));
            EXPECT_EQ(f.a1->types_compatible(f.a2), expected) << mine << "/" << theirs;
        }
    }
}

TEST(Methods, EquivalenceOfEachKind) {
    KindsFixture f;
    // A reference, so that the extra methods join the fixture's own model; a twin must share its
    // very event and relation objects.
    MODEL_BUILDER& b = f.b;
    MM_OWNED_METHOD* owned_twin = b.owned(f.order, f.cr_order, 'C');
    MM_OWNED_METHOD* owned_other = b.owned(f.order, b.event("other"), 'C');
    MM_ACQUIRED_METHOD* acquired_twin = b.acquired(f.owned, f.places);
    MM_ACQUIRED_METHOD* acquired_ending = b.acquired(f.owned, f.places);
    // Both types must be set before the aliased methods further down are made, as those take their
    // type at creation. This gives aliased the type C and aliased_ending the type E, the pair that
    // must not be equivalent.
    acquired_ending->type = 'E';
    f.acquired->type = 'C';
    // Master and dependent are the same as for f.places, but it is a separate dependency.
    // Equivalence asks for the same relation, not for the same two ends.
    MM_ACQUIRED_METHOD* acquired_elsewhere = b.acquired(f.owned, b.dependency(f.customer, f.order));
    MM_INHERITED_METHOD* inherited_twin = b.inherited(f.party_end, f.isa);
    MM_INHERITED_METHOD* inherited_elsewhere = b.inherited(f.party_end, b.inheritance(f.party, f.customer));
    MM_SPECIALISED_METHOD* specialised_twin = b.specialised(f.end_customer, inherited_twin);
    // Event and object type match those of the twin; only the inheritance behind the inherited
    // method differs, and that is enough to tell them apart.
    MM_SPECIALISED_METHOD* specialised_elsewhere = b.specialised(f.end_customer, inherited_elsewhere);
    MM_ALIASED_METHOD* aliased = b.aliased(f.place, f.acquired);
    MM_ALIASED_METHOD* aliased_twin = b.aliased(f.place, acquired_twin);
    MM_ALIASED_METHOD* aliased_ending = b.aliased(f.place, acquired_ending);

    struct Row {
        const char* label;
        MM_METHOD* mine;
        MM_METHOD* other;
        bool expected;
    };
    const Row rows[] = {
        {"owned twin", f.owned, owned_twin, true},
        {"owned other event", f.owned, owned_other, false},
        {"owned against acquired", f.owned, f.acquired, false},
        {"acquired twin", f.acquired, acquired_twin, true},
        {"acquired creating against ending", f.acquired, acquired_ending, false},
        {"acquired other dependency", f.acquired, acquired_elsewhere, false},
        {"inherited twin", f.inherited, inherited_twin, true},
        {"inherited other inheritance", f.inherited, inherited_elsewhere, false},
        {"specialised twin", f.specialised, specialised_twin, true},
        {"specialised other inheritance", f.specialised, specialised_elsewhere, false},
        {"aliased twin", aliased, aliased_twin, true},
        {"aliased creating against ending", aliased, aliased_ending, false},
        {"null", f.owned, nullptr, false},
    };
    // A null argument gives false, so the question may be asked without a check beforehand.
    for (const Row& r : rows) EXPECT_EQ(r.mine->is_equivalent(r.other), r.expected) << r.label;
}

TEST(Methods, CanBeSpecialisedOnlyFromOwnedOrSpecialisedAndOnce) {
    KindsFixture f;
    MODEL_BUILDER& b = f.b;
    MM_OBJECT_TYPE* vip = b.o_type("Vip");
    MM_INHERITANCE* vip_isa = b.inheritance(f.customer, vip);
    // The next three methods go down the same inheritance to Vip and differ only in the kind of
    // their source: inherited, specialised and acquired.
    MM_INHERITED_METHOD* from_inherited = b.inherited(f.inherited, vip_isa);
    MM_INHERITED_METHOD* from_specialised = b.inherited(f.specialised, vip_isa);
    MM_INHERITED_METHOD* from_acquired = b.inherited(f.acquired, vip_isa);
    // Same source and inheritance as f.inherited, but with no specialised method set on it, so
    // that this alone makes the difference between the two.
    MM_INHERITED_METHOD* fresh = b.inherited(f.party_end, f.isa);

    EXPECT_TRUE(fresh->can_be_specialised());
    EXPECT_FALSE(f.inherited->can_be_specialised());  // its specialisation is set
    EXPECT_TRUE(f.inherited->is_specialised());
    EXPECT_FALSE(from_inherited->can_be_specialised());
    EXPECT_TRUE(from_specialised->can_be_specialised());
    EXPECT_FALSE(from_acquired->can_be_specialised());
    f.inherited->clear_specialised_method();
    EXPECT_TRUE(f.inherited->can_be_specialised());
}

TEST(Methods, ConstraintDisablesAlongTheAlternatePathAndFurtherUp) {
    DiamondFixture f;
    // The first path, T-A-X, stays in use; the second, T-B-X, is the alternate one that gets
    // closed at T.
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = f.b.constraint(f.t_a->new_path(), f.t_b->new_path(), f.t);

    EXPECT_EQ(f.t_b->constraint, c);
    EXPECT_TRUE(f.t_b->is_constrained());
    EXPECT_TRUE(f.t_b->is_effectively_disabled());
    // The path of u_b is U-T-B-X and contains the closed T-B-X, so it is constrained without
    // holding a constraint itself. The path of u_a runs through A and stays open.
    EXPECT_TRUE(f.u_b->is_constrained());
    EXPECT_TRUE(f.u_b->is_effectively_disabled());
    // b_x lies on the closed path but below T. B may still use the method; only T and what
    // acquires from it there may not.
    for (MM_ACQUIRED_METHOD* m : {f.t_a, f.u_a, f.a_x, f.b_x}) {
        EXPECT_FALSE(m->is_constrained()) << m->display_name().toStdString();
        EXPECT_FALSE(m->is_effectively_disabled());
    }
    // This question looks the other way, from a method up through those acquired from it: b_x
    // leads to t_b, which holds the constraint.
    EXPECT_TRUE(f.b_x->has_constraint_in_chain());
    EXPECT_FALSE(f.a_x->has_constraint_in_chain());
    EXPECT_FALSE(f.u_b->has_constraint_in_chain());  // the constraint lies below it

    // A disabled method below passes its state up the chain.
    f.a_x->disable();
    EXPECT_TRUE(f.u_a->is_effectively_disabled());
    // A method can be effectively disabled without any constraint, here because a_x at the lower
    // end of its chain is disabled.
    EXPECT_FALSE(f.u_a->is_constrained());

    // Detached, the method is still constrained by its path while the
    // constraint is in the model; removed from the model it is free again.
    c->detach_from_methods();
    EXPECT_EQ(f.t_b->constraint, nullptr);
    EXPECT_TRUE(f.t_b->is_constrained());
    f.b.db.constraint_list.remove_first(c);
    EXPECT_FALSE(f.t_b->is_effectively_disabled());
    EXPECT_FALSE(f.u_b->is_effectively_disabled());
}

TEST(Methods, DisabledByNamesTheFirstDisabledMasterUpTheChain) {
    DiamondFixture f;
    EXPECT_EQ(f.b_x->disabled_by(), nullptr);
    f.u_b->disable();
    EXPECT_EQ(f.b_x->disabled_by(), f.u);
    // T is nearer to B than U is, so it is now the one named, although the method in U was
    // disabled first and still is.
    f.t_b->disable();
    EXPECT_EQ(f.b_x->disabled_by(), f.t);
    EXPECT_EQ(f.a_x->disabled_by(), nullptr);
}

TEST(Methods, WalksEndOnACycleOfSourceMethods) {
    DiamondFixture f;
    // The constraint is made while the chains are still sound, so its two paths are complete.
    f.b.constraint(f.t_a->new_path(), f.t_b->new_path(), f.t);
    // Damage the model: a_x and t_a are each other's source.
    f.a_x->via_method = f.t_a;
    // Source links are followed downward and acquired methods upward. Both directions need the
    // loop, or the walks up from a_x would end by themselves.
    f.t_a->add_acquired_method(f.a_x);
    MM_INHERITANCE* i1 = f.b.inheritance(f.a, f.bt);
    MM_INHERITED_METHOD* i_a = f.b.inherited(f.own, i1);
    MM_INHERITED_METHOD* i_b = f.b.inherited(i_a, i1);
    // i_b already has i_a as its source, so the two inherited methods now form a loop of their
    // own.
    i_a->via_method = i_b;

    // From u_a the chain goes to t_a and a_x and ends where t_a would come again, which makes
    // three methods; i_a and i_b make two.
    EXPECT_EQ(f.u_a->origin_chain().size(), 3u);
    EXPECT_EQ(i_a->origin_chain().size(), 2u);
    // The event is that of the owned method at the root. No root can be reached from inside a
    // loop, so there is no event.
    EXPECT_EQ(f.a_x->for_event(), nullptr);
    EXPECT_EQ(i_b->for_event(), nullptr);
    EXPECT_FALSE(f.u_a->has_origin_in(f.x));
    EXPECT_FALSE(i_a->has_origin_in(f.x));
    EXPECT_FALSE(f.u_a->is_constrained());
    EXPECT_FALSE(f.u_a->is_effectively_disabled());
    EXPECT_FALSE(f.a_x->has_constraint_in_chain());
    EXPECT_EQ(f.a_x->disabled_by(), nullptr);
    // Which type comes back is left open; it matters only that the search ends with one.
    EXPECT_NE(f.u_a->origin_o_type(), nullptr);
    // One dependency for each of the three methods in the chain: U-T, T-A and A-X.
    EXPECT_EQ(f.u_a->new_path().count(), 3);
    EXPECT_TRUE(f.a_x->parallel_acquired_methods().empty());
    EXPECT_TRUE(f.u_a->is_equivalent(f.u_a));
    EXPECT_FALSE(f.a_x->is_equivalent(f.t_a));
    EXPECT_FALSE(i_a->can_be_specialised());
    // A name to show must be available even when the chain leads to no event.
    EXPECT_FALSE(f.u_a->display_name().isEmpty());
}
