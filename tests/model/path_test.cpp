/*
 * Exercises PATH, a chain of dependencies read from a master down to a dependent, and the
 * constraints that pair a primary path with an alternate one. Small models come from
 * MODEL_BUILDER; a path is then read off an acquired method with new_path, put together by hand,
 * or found between two object types with all_paths. Expected lists are compared in order, so the
 * order in which a fixture creates its dependencies matters. A constraint gathers its methods when
 * it is built or refreshed, which is why methods made afterwards call for refresh_paths.
 */
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Keeps the order given, so the dependency nearest the top comes first: {t_a, a_x} reads T -> A ->
// X. Nothing here checks that neighbouring dependencies join up, and some tests pass chains that
// do not.
PATH path_of(std::initializer_list<MM_DEPENDENCY*> deps) {
    PATH p;
    for (MM_DEPENDENCY* d : deps) p.append(d);
    return p;
}

// A -> B -[x]> C, C owns ev; Shop is the master of Item through "Owner".
struct TextFixture {
    // Has to stay the first member: members are initialised in declaration order, and the
    // initialisers below all call b.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* bt = b.o_type("B");
    MM_OBJECT_TYPE* c = b.o_type("C");
    MM_OBJECT_TYPE* shop = b.o_type("Shop");
    MM_OBJECT_TYPE* item = b.o_type("Item");
    MM_DEPENDENCY* a_b = b.dependency(a, bt);
    MM_DEPENDENCY* b_c = b.dependency(bt, c, 3, "x");
    MM_DEPENDENCY* owner = b.dependency(shop, item, 3, "Owner");
    MM_EVENT* ev = b.event("ev");
    // The method climbs one dependency at a time: B acquires C's owned method through b_c, then A
    // acquires B's through a_b. new_path on in_a therefore has to follow two links to arrive at
    // a_b, b_c.
    MM_ACQUIRED_METHOD* in_b = b.acquired(b.owned(c, ev), b_c);
    MM_ACQUIRED_METHOD* in_a = b.acquired(in_b, a_b);
    MM_ACQUIRED_METHOD* single = b.acquired(b.owned(bt, b.event("other")), a_b);
    MM_ACQUIRED_METHOD* in_shop = b.acquired(b.owned(item, b.event("buy")), owner);
};

// T is the master of A and B, which are both masters of X.
struct PathDiamondFixture {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* t = b.o_type("T");
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* bt = b.o_type("B");
    MM_OBJECT_TYPE* x = b.o_type("X");
    MM_DEPENDENCY* t_a = b.dependency(t, a);
    MM_DEPENDENCY* t_b = b.dependency(t, bt);
    MM_DEPENDENCY* a_x = b.dependency(a, x);
    MM_DEPENDENCY* b_x = b.dependency(bt, x);
    MM_EVENT* ev = b.event("ev");
    // One owned method of X reaches T twice, once through A and once through B. T thus holds two
    // acquired methods for the same event that differ only in their path, which is what a
    // constraint has to tell apart.
    MM_OWNED_METHOD* own = b.owned(x, ev);
    MM_ACQUIRED_METHOD* via_a = b.acquired(b.acquired(own, a_x), t_a);
    MM_ACQUIRED_METHOD* via_b = b.acquired(b.acquired(own, b_x), t_b);
};

}  // namespace

TEST(Paths, TextsOfAPath) {
    TextFixture f;
    struct Row {
        const char* label;
        MM_ACQUIRED_METHOD* method;
        const char* text;
        const char* dot;
        const char* key;
    };
    // The texts run in different directions. For a_b, b_c the plain text goes down from A, while
    // the dot text starts at the dependent and climbs: x for the named b_c, then a, the master of
    // the unnamed a_b. The key goes down again and takes the dependent's name where the dependency
    // has none: b, then x. Dot text and key are in lower case, so Owner becomes owner, while the
    // plain text keeps the capital.
    const Row rows[] = {
        {"two steps", f.in_a, "A -> B -[x]> C", "self.x.a", "bx"},
        {"single dependency", f.single, "A -> B", "self.a", "b"},
        {"named Owner", f.in_shop, "Shop -[Owner]> Item", "self.owner", "owner"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const PATH p = r.method->new_path();
        EXPECT_EQ(p.text(), QString::fromLatin1(r.text));
        // item_text is a stored copy of the text, so new_path has to leave it filled in.
        EXPECT_EQ(p.item_text, QString::fromLatin1(r.text));
        EXPECT_EQ(p.dot_text(), QString::fromLatin1(r.dot));
        EXPECT_EQ(p.key_text(), QString::fromLatin1(r.key));
    }
    EXPECT_EQ(PATH().text(), QString());
    // With no step to climb, only the starting point of the dot text is left.
    EXPECT_EQ(PATH().dot_text(), QStringLiteral("self"));
}

TEST(Paths, BuiltThroughOneAliasOrInheritanceStep) {
    // Top acquires from Sub an inherited method that Super acquired from Dep;
    // Shop acquires from Customer the aliased copy of an acquired method.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* top = b.o_type("Top");
    MM_OBJECT_TYPE* sub = b.o_type("Sub");
    MM_OBJECT_TYPE* super = b.o_type("Super");
    MM_OBJECT_TYPE* dep = b.o_type("Dep");
    MM_DEPENDENCY* super_dep = b.dependency(super, dep);
    MM_DEPENDENCY* top_sub = b.dependency(top, sub);
    MM_EVENT* ev = b.event("ev");
    MM_ACQUIRED_METHOD* in_super = b.acquired(b.owned(dep, ev), super_dep);
    MM_INHERITED_METHOD* in_sub = b.inherited(in_super, b.inheritance(super, sub));
    MM_ACQUIRED_METHOD* in_top = b.acquired(in_sub, top_sub);
    // The inheritance step adds no dependency of its own, so the path goes from top_sub, which
    // ends in Sub, straight to super_dep, which begins in Super.
    EXPECT_EQ(in_top->new_path(), path_of({top_sub, super_dep}));

    MM_OBJECT_TYPE* shop = b.o_type("Shop");
    MM_OBJECT_TYPE* customer = b.o_type("Customer");
    MM_OBJECT_TYPE* order = b.o_type("Order");
    MM_DEPENDENCY* places = b.dependency(customer, order);
    MM_DEPENDENCY* serves = b.dependency(shop, customer);
    MM_EVENT* cr_order = b.event("cr_order");
    MM_ACQUIRED_METHOD* in_customer = b.acquired(b.owned(order, cr_order, 'C'), places);
    // The alias stands between the two acquired methods in the same way: new_path has to look
    // through it to find places behind serves.
    MM_ALIASED_METHOD* aliased = b.aliased(b.alias("place", cr_order), in_customer);
    MM_ACQUIRED_METHOD* in_shop = b.acquired(aliased, serves);
    EXPECT_EQ(in_shop->new_path(), path_of({serves, places}));
    EXPECT_EQ(in_shop->new_path().text(), QStringLiteral("Shop -> Customer -> Order"));
}

TEST(Paths, ContainsPath) {
    TextFixture f;
    MODEL_BUILDER& b = f.b;
    // d1 to d4 form one chain A -> B -> C -> Shop -> Item, and other leaves A for C directly. They
    // are new dependencies beside those of the fixture, some of them between the same object
    // types.
    MM_DEPENDENCY* d1 = b.dependency(f.a, f.bt);
    MM_DEPENDENCY* d2 = b.dependency(f.bt, f.c);
    MM_DEPENDENCY* d3 = b.dependency(f.c, f.shop);
    MM_DEPENDENCY* d4 = b.dependency(f.shop, f.item);
    MM_DEPENDENCY* other = b.dependency(f.a, f.c);
    const PATH whole = path_of({d1, d2, d3});
    struct Row {
        const char* label;
        PATH a;
        PATH b;
        bool expected;
    };
    // The other path must appear as one unbroken run, wherever in this path it starts. For d1,
    // other, d3 the first and third places agree with the whole path, but the second does not, so
    // the answer is false. An empty path on either side gives false too, even when both are empty.
    const Row rows[] = {
        {"itself", whole, whole, true},
        {"equal copy", whole, path_of({d1, d2, d3}), true},
        {"tail of two", whole, path_of({d2, d3}), true},
        {"last one", whole, path_of({d3}), true},
        {"middle, this goes on further", whole, path_of({d2}), true},
        {"longer path", whole, path_of({d1, d2, d3, d4}), false},
        {"longer path seen from the tail", path_of({d2, d3}), whole, false},
        {"diverges after the start", whole, path_of({d1, other}), false},
        {"later equal pair does not repair", whole, path_of({d1, other, d3}), false},
        {"first dependency absent", whole, path_of({other}), false},
        {"empty other", whole, PATH(), false},
        {"empty this", PATH(), whole, false},
        {"both empty", PATH(), PATH(), false},
    };
    for (const Row& r : rows) EXPECT_EQ(r.a.contains_path(r.b), r.expected) << r.label;
}

TEST(Paths, StripCommonTailRemovesExactlyTheSharedEnd) {
    TextFixture f;
    MODEL_BUILDER& b = f.b;
    MM_DEPENDENCY* a1 = b.dependency(f.a, f.bt);
    MM_DEPENDENCY* b1 = b.dependency(f.a, f.c);
    MM_DEPENDENCY* b2 = b.dependency(f.c, f.bt);
    MM_DEPENDENCY* c1 = b.dependency(f.bt, f.shop);
    MM_DEPENDENCY* c2 = b.dependency(f.shop, f.item);

    // The paths have 3 and 4 dependencies, so they must be compared from their ends and not by
    // index. c2 and c1 match and go from both; a1 against b2 stops the removal, leaving one and
    // two dependencies.
    PATH left = path_of({a1, c1, c2});
    PATH right = path_of({b1, b2, c1, c2});
    left.strip_common_tail(right);
    EXPECT_EQ(left, path_of({a1}));
    EXPECT_EQ(right, path_of({b1, b2}));

    PATH same = path_of({c1, c2});
    // strip_common_tail changes its argument as well as its object, so a separate copy is needed.
    // Equal paths must run down to empty without reading past the start.
    PATH copy = same;
    same.strip_common_tail(copy);
    EXPECT_TRUE(same.is_empty());
    EXPECT_TRUE(copy.is_empty());

    // The last dependencies already differ, so neither path may lose anything.
    PATH apart = path_of({c1});
    PATH other = path_of({c2});
    apart.strip_common_tail(other);
    EXPECT_EQ(apart.count(), 1);
    EXPECT_EQ(other.count(), 1);
}

TEST(Paths, ConstraintCollectsTheMethodsOfItsAlternatePath) {
    PathDiamondFixture f;
    // T owns both via_a and via_b, and the constraint should pick the one whose path equals the
    // alternate path, t_b, b_x. The primary path's method stays free.
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = f.b.constraint(f.via_a->new_path(), f.via_b->new_path(), f.t);
    EXPECT_EQ(c->name(), QString(""));
    EXPECT_EQ(c->o_type(), f.t);
    // Each side is the dot text of a path, climbing from X: t_a, a_x gives self.a.t.
    EXPECT_EQ(c->constraint_text(), QStringLiteral("self.a.t = self.b.t"));
    EXPECT_EQ(c->item_text, c->constraint_text());
    EXPECT_EQ(c->method_list.count(), 1);
    EXPECT_EQ(c->method_list.first(), f.via_b);
    // The link is held at both ends: the constraint lists the method and the method points back to
    // the constraint.
    EXPECT_EQ(f.via_b->constraint, c);
    EXPECT_EQ(f.via_a->constraint, nullptr);

    // Clears the pointer on the method's side, so the method no longer refers to this constraint.
    c->detach_from_methods();
    EXPECT_EQ(f.via_b->constraint, nullptr);
}

TEST(Paths, RefreshFindsMethodsThatCameLater) {
    PathDiamondFixture f;
    MM_OBJECT_TYPE* y = f.b.o_type("Y");
    MM_DEPENDENCY* a_y = f.b.dependency(f.a, y);
    MM_DEPENDENCY* b_y = f.b.dependency(f.bt, y);
    // Both paths end in Y, for which no method exists yet. T's via_b also starts with t_b but goes
    // on through b_x, so sharing the first step is not enough to be collected.
    const PATH primary = path_of({f.t_a, a_y});
    const PATH alternate = path_of({f.t_b, b_y});
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = f.b.constraint(primary, alternate, f.t);
    EXPECT_TRUE(c->method_list.is_empty());

    MM_EVENT* later = f.b.event("later");
    MM_OWNED_METHOD* own_y = f.b.owned(y, later);
    // The method along the primary path is added too, so that the count of 1 below shows that only
    // the alternate path is matched.
    f.b.acquired(f.b.acquired(own_y, a_y), f.t_a);
    MM_ACQUIRED_METHOD* along_b = f.b.acquired(f.b.acquired(own_y, b_y), f.t_b);
    c->refresh_paths();
    ASSERT_EQ(c->method_list.count(), 1);
    EXPECT_EQ(c->method_list.first(), along_b);
    EXPECT_EQ(along_b->constraint, c);
}

TEST(Paths, ConstraintWhoseAlternatePathMatchesNothing) {
    PathDiamondFixture f;
    // A direct dependency from T to X that no method was acquired through, so no method of T has
    // it as its path.
    MM_DEPENDENCY* unused = f.b.dependency(f.t, f.x);
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = f.b.constraint(f.via_a->new_path(), path_of({unused}), f.t);  // attaches
    EXPECT_TRUE(c->method_list.is_empty());
    for (MM_METHOD* m : f.t->method_list) {
        auto* a = dynamic_cast<MM_ACQUIRED_METHOD*>(m);
        // Stops the test before the pointer is used, should T ever get a method of another kind.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->constraint, nullptr);
        EXPECT_FALSE(a->is_constrained());
    }

    // Without a primary path there is no master to look in.
    MM_MULTIPLE_PROPAGATION_CONSTRAINT empty(0, PATH(), f.via_b->new_path(), f.t);
    // The alternate path is the one via_b follows, so the list stays empty because of the missing
    // primary path and not for want of a match.
    EXPECT_TRUE(empty.method_list.is_empty());
    EXPECT_EQ(empty.constraint_text(), QStringLiteral("self = self.b.t"));
}

namespace {

// Keeps the order of the paths, so comparing the result also checks the order in which they were
// found.
QStringList texts(const std::vector<PATH>& paths) {
    QStringList out;
    for (const PATH& p : paths) out << p.text();
    return out;
}

QStringList names(const std::vector<MM_OBJECT_TYPE*>& types) {
    QStringList out;
    for (const MM_OBJECT_TYPE* o : types) out << o->name();
    return out;
}

// Alpha -> Beta -> Delta and Alpha -> Gamma -> Delta, Top above Alpha.
struct Diamond {
    // Unlike the fixture above, this one has no methods: its tests work on dependencies alone.
    // Beta's dependencies are made before Gamma's, and the expected lists name Beta's side first.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* top = b.o_type("Top");
    MM_OBJECT_TYPE* alpha = b.o_type("Alpha");
    MM_OBJECT_TYPE* beta = b.o_type("Beta");
    MM_OBJECT_TYPE* gamma = b.o_type("Gamma");
    MM_OBJECT_TYPE* delta = b.o_type("Delta");
    MM_DEPENDENCY* top_alpha = b.dependency(top, alpha);
    MM_DEPENDENCY* alpha_beta = b.dependency(alpha, beta);
    MM_DEPENDENCY* beta_delta = b.dependency(beta, delta);
    MM_DEPENDENCY* alpha_gamma = b.dependency(alpha, gamma);
    MM_DEPENDENCY* gamma_delta = b.dependency(gamma, delta);
};

}  // namespace

// walk_pair drops equal dependencies from the front of both paths and stops at the first pair that
// differs. With top_alpha in front of both, only that step goes. In the third row the first steps
// differ, so the shared alpha_beta at the end stays. If one path is used up, it ends empty and the
// other keeps its rest.
TEST(Paths, WalkPairRemovesTheCommonBeginningOnly) {
    Diamond f;
    struct Row {
        const char* label;
        std::vector<MM_DEPENDENCY*> one, other;
        std::vector<MM_DEPENDENCY*> one_after, other_after;
    } rows[] = {
        {"parting at once",
         {f.alpha_beta, f.beta_delta},
         {f.alpha_gamma, f.gamma_delta},
         {f.alpha_beta, f.beta_delta},
         {f.alpha_gamma, f.gamma_delta}},
        {"one common step",
         {f.top_alpha, f.alpha_beta, f.beta_delta},
         {f.top_alpha, f.alpha_gamma, f.gamma_delta},
         {f.alpha_beta, f.beta_delta},
         {f.alpha_gamma, f.gamma_delta}},
        {"common end stays",
         {f.top_alpha, f.alpha_beta},
         {f.alpha_gamma, f.alpha_beta},
         {f.top_alpha, f.alpha_beta},
         {f.alpha_gamma, f.alpha_beta}},
        {"one a beginning of the other", {f.top_alpha}, {f.top_alpha, f.alpha_beta}, {}, {f.alpha_beta}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Built afresh for each row, since walk_pair changes both paths in place.
        PATH one, other;
        for (MM_DEPENDENCY* d : r.one) one.append(d);
        for (MM_DEPENDENCY* d : r.other) other.append(d);
        one.walk_pair(other);
        PATH one_after, other_after;
        for (MM_DEPENDENCY* d : r.one_after) one_after.append(d);
        for (MM_DEPENDENCY* d : r.other_after) other_after.append(d);
        EXPECT_TRUE(one.same_path(one_after)) << one.text().toStdString();
        EXPECT_TRUE(other.same_path(other_after)) << other.text().toStdString();
        // The stored text has to be renewed after the removal, or it would still show the dropped
        // steps.
        EXPECT_EQ(one.item_text, one.text());
    }
}

TEST(Paths, MastersAndPathsOfADiamond) {
    Diamond f;
    // Depth first along the master lists, each master once.
    EXPECT_EQ(names(PATH::collect_masters(f.delta)), QStringList({"Beta", "Alpha", "Top", "Gamma"}));
    // The starting object type is not listed among its own masters, so the topmost one gives an
    // empty list.
    EXPECT_TRUE(PATH::collect_masters(f.top).empty());
    EXPECT_EQ(texts(PATH::all_paths(f.alpha, f.delta)),
              QStringList({"Alpha -> Beta -> Delta", "Alpha -> Gamma -> Delta"}));
    EXPECT_EQ(texts(PATH::all_paths(f.top, f.delta)),
              QStringList({"Top -> Alpha -> Beta -> Delta", "Top -> Alpha -> Gamma -> Delta"}));
    // Paths are sought only from master to dependent; swapping source and sink finds none.
    EXPECT_TRUE(PATH::all_paths(f.delta, f.alpha).empty());
    // Dependents that never reach the sink change nothing.
    MM_OBJECT_TYPE* side = f.b.o_type("Side");
    f.b.dependency(f.alpha, side);
    f.b.dependency(side, f.b.o_type("Leaf"));
    EXPECT_EQ(texts(PATH::all_paths(f.alpha, f.delta)),
              QStringList({"Alpha -> Beta -> Delta", "Alpha -> Gamma -> Delta"}));
}

// A constraint disables its alternate path wherever a longer path runs
// through it: from the branch itself and from masters above the branch.
TEST(Paths, APathHoldingAnAlternatePathIsDisabled) {
    Diamond f;
    PATH primary, alternate;
    primary.append(f.alpha_beta);
    primary.append(f.beta_delta);
    alternate.append(f.alpha_gamma);
    alternate.append(f.gamma_delta);
    // The constraint is entered in two places, the sink's own constraints and the model's list, so
    // that the second half of the test can take it out of one and keep it in the other.
    auto* c = AC_CONSTRAINT(&f.b.db, &f.b.error).create_constraint(0, primary, alternate, f.delta);
    f.delta->add_constraint(c);
    f.b.db.constraint_list.extend(c);
    std::vector<QString> disabled;
    // Four paths are asked about, two from each source. From Alpha the alternate path is the whole
    // path; from Top it is the last two of three steps.
    for (MM_OBJECT_TYPE* source : {f.alpha, f.top})
        for (const PATH& p : PATH::all_paths(source, f.delta))
            if (PATH::is_disabled_path(p, f.delta, &f.b.db)) disabled.push_back(p.text());
    EXPECT_EQ(disabled, (std::vector<QString>{"Alpha -> Gamma -> Delta", "Top -> Alpha -> Gamma -> Delta"}));
    // Held only by the model's list, it still counts for its sink alone.
    f.delta->remove_constraint(c);
    // Index 1 is the route through Gamma, as all_paths lists the one through Beta first.
    PATH through_gamma = PATH::all_paths(f.top, f.delta)[1];
    EXPECT_TRUE(PATH::is_disabled_path(through_gamma, f.delta, &f.b.db));
    // The path still contains the alternate path, but the constraint was made for Delta, so asking
    // with Gamma as the sink must not find it.
    EXPECT_FALSE(PATH::is_disabled_path(through_gamma, f.gamma, &f.b.db));
}

// On 60 layers of a diamond lattice there are 2^59 routes from the top to
// the foot: each object type is walked once, and only towards the sink.
TEST(Paths, DeepLatticeWalksEachObjectTypeOnce) {
    MODEL_BUILDER b;
    const auto layers = b.diamond_lattice(60);
    MM_OBJECT_TYPE* foot = layers.back()[0];
    const std::vector<MM_OBJECT_TYPE*> masters = PATH::collect_masters(foot);
    // The 59 layers above the foot hold two object types each: 2 * 59 = 118. The foot's neighbour
    // L59b is no master of it and is not counted.
    EXPECT_EQ(masters.size(), 118u);
    EXPECT_EQ(masters.front()->name(), "L58a");
    // From two layers up there are two paths, whatever lies beside them.
    EXPECT_EQ(texts(PATH::all_paths(layers[57][1], foot)),
              QStringList({"L57b -> L58a -> L59a", "L57b -> L58b -> L59a"}));
    // The source's other dependents lead into a deep lattice that never
    // reaches the sink.
    MM_OBJECT_TYPE* sink = b.o_type("Sink");
    MM_OBJECT_TYPE* source = layers.front()[0];
    // This direct dependency is made before the detour through Via, and its path is expected
    // first. A search that tried each route down the lattice before giving up would not finish in
    // any useful time.
    b.dependency(source, sink);
    MM_OBJECT_TYPE* via = b.o_type("Via");
    b.dependency(source, via);
    b.dependency(via, sink);
    EXPECT_EQ(texts(PATH::all_paths(source, sink)), QStringList({"L0a -> Sink", "L0a -> Via -> Sink"}));
}
