/*
 * Checks the rule that no object type may end up needing an object of its own type first, be it
 * through dependencies, inheritances or both. Each test builds a small model, mostly creates one
 * more relation that the model does not list yet, and asks that relation is_loop_free. Two partial
 * results are checked as well: dependencies_above, the dependencies met on the way up, and
 * free_upper_types, the types that can still stand at the upper end because they are not below it
 * themselves.
 */
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <vector>

namespace {

using O_TYPES = std::vector<MM_OBJECT_TYPE*>;
using DEPENDENCIES = std::vector<MM_DEPENDENCY*>;

// A relation that a rule test is about to add: made, but in no list yet.
MM_DEPENDENCY* pending_dependency(MODEL_BUILDER& b, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent) {
    // The access object is gone after this statement while the tests go on using the dependency,
    // so the result must not depend on its lifetime.
    return AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, master, dependent, 3, QStringLiteral("new"));
}

MM_INHERITANCE* pending_inheritance(MODEL_BUILDER& b, MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type) {
    return AC_INHERITANCE(&b.db, &b.error).create_inheritance(0, super_type, sub_type, QStringLiteral("new"));
}

}  // namespace

TEST(LoopTests, TwoObjectTypes) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* o = b.o_type("B");

    MM_DEPENDENCY* ab = pending_dependency(b, a, o);
    EXPECT_EQ(ab->free_upper_types(ab, nullptr, nullptr, nullptr), (O_TYPES{a}));
    EXPECT_EQ(ab->dependencies_above(), (DEPENDENCIES{ab}));
    EXPECT_TRUE(ab->is_loop_free());

    // This is a second A-B, now in the model. The pending ab stays outside, which is why the list
    // above ba holds added and not ab.
    MM_DEPENDENCY* added = b.dependency(a, o);
    MM_DEPENDENCY* ba = pending_dependency(b, o, a);
    EXPECT_TRUE(ba->free_upper_types(ba, nullptr, nullptr, nullptr).empty());
    EXPECT_EQ(ba->dependencies_above(), (DEPENDENCIES{ba, added}));
    EXPECT_FALSE(ba->is_loop_free());
}

TEST(LoopTests, NewDependency) {
    struct ROW {
        const char* label;
        std::function<MM_DEPENDENCY*(MODEL_BUILDER&)> make;
        bool expected;
    };
    const std::vector<ROW> rows = {
        {"master without sub types and not below itself",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             b.dependency(b.o_type("Above"), a);
             return pending_dependency(b, a, b.o_type("B"));
         },
         true},
        {"dependent above the master",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* x = b.o_type("X");
             MM_OBJECT_TYPE* a = b.o_type("A");
             // X is already the master of A, so the new A-X would close the circle X-A-X.
             b.dependency(x, a);
             return pending_dependency(b, a, x);
         },
         false},
        {"master is a sub type of the new dependent",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* d = b.o_type("D");
             b.inheritance(d, a);
             return pending_dependency(b, a, d);
         },
         false},
        {"abstract master: the other sub type is still free",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* m = b.o_type("M");
             MM_OBJECT_TYPE* s1 = b.o_type("S1");
             // Total specialisation makes M abstract: every M is an S1 or an S2. An S1 needs an M
             // first, so only an S2 can start the chain, and a new dependent X does not change
             // that.
             m->set_specialisation_total(true);
             b.inheritance(m, s1);
             b.inheritance(m, b.o_type("S2"));
             b.dependency(m, s1);
             return pending_dependency(b, m, b.o_type("X"));
         },
         true},
        {"abstract master: the new dependency puts the other sub type below it",
         [](MODEL_BUILDER& b) {
             // The new dependency itself passes; the one above it (M-S1) has
             // no free upper type left.
             MM_OBJECT_TYPE* m = b.o_type("M");
             MM_OBJECT_TYPE* s1 = b.o_type("S1");
             MM_OBJECT_TYPE* s2 = b.o_type("S2");
             m->set_specialisation_total(true);
             b.inheritance(m, s1);
             b.inheritance(m, s2);
             b.dependency(m, s1);
             // An S2 would now need an S1, which needs an M, which can only be an S1 or an S2
             // again.
             return pending_dependency(b, s1, s2);
         },
         false},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        // A new model for each row keeps the relations of one case out of the next.
        MODEL_BUILDER b;
        MM_DEPENDENCY* p = row.make(b);
        EXPECT_EQ(p->is_loop_free(), row.expected);
    }
}

// M is abstract with the sub types S1 and S2 and is the master of S1, so S2
// alone can realise M. N is not abstract and is the master of its sub type T.
TEST(LoopTests, InheritanceUnderAssumptions) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* m = b.o_type("M");
    MM_OBJECT_TYPE* s1 = b.o_type("S1");
    MM_OBJECT_TYPE* s2 = b.o_type("S2");
    m->set_specialisation_total(true);
    MM_INHERITANCE* m_s1 = b.inheritance(m, s1);
    MM_INHERITANCE* m_s2 = b.inheritance(m, s2);
    MM_DEPENDENCY* m_dep = b.dependency(m, s1);
    MM_OBJECT_TYPE* n = b.o_type("N");
    MM_OBJECT_TYPE* t = b.o_type("T");
    MM_INHERITANCE* n_t = b.inheritance(n, t);
    b.dependency(n, t);

    // m_s2 is already in the model and is passed as an argument too, yet S2 is listed once.
    EXPECT_EQ(m_dep->free_upper_types(nullptr, m_s2, nullptr, nullptr), (O_TYPES{s2}));

    // x is the inheritance asked, e one to be taken as deleted and a an object type to be taken as
    // abstract. These are assumptions for one call, so the rows can share a model.
    struct ROW {
        const char* label;
        const MM_INHERITANCE* x;
        const MM_INHERITANCE* e;
        const MM_OBJECT_TYPE* a;
        bool expected;
    };
    // With S2 abstract and without sub types, or with M-S2 deleted, M is left with S1, which is
    // below M itself. Losing S1 does no harm, as it was not free before. N can exist as a plain N
    // until it is taken as abstract; then only its dependent T remains.
    const std::vector<ROW> rows = {
        {"as the model stands", m_s2, nullptr, nullptr, true},
        {"the free sub type taken as abstract", m_s2, nullptr, s2, false},
        {"the dependent sub type taken as abstract", m_s2, nullptr, s1, true},
        {"inheritance of the free sub type deleted", m_s1, m_s2, nullptr, false},
        {"inheritance of the dependent sub type deleted", m_s2, m_s1, nullptr, true},
        {"N as it stands", n_t, nullptr, nullptr, true},
        {"N taken as abstract", n_t, nullptr, n, false},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.x->is_loop_free(row.e, row.a, &b.db), row.expected);
    }
    // Without a database there is nothing to search, and the answer is true.
    EXPECT_TRUE(m_s1->is_loop_free(nullptr, nullptr, nullptr));
}

TEST(LoopTests, NewInheritanceCountsBelowItsSuperType) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* o = b.o_type("B");
    MM_DEPENDENCY* ab = b.dependency(a, o);

    // A as a sub type of its own dependent B: every A would depend on an A.
    MM_INHERITANCE* a_is_b = pending_inheritance(b, o, a);
    EXPECT_TRUE(ab->free_upper_types(nullptr, a_is_b, nullptr, nullptr).empty());
    EXPECT_FALSE(a_is_b->is_loop_free(nullptr, nullptr, &b.db));

    // A B may be an A and need an A, because A is not abstract and a plain A ends the chain. The
    // pending a_is_b does not count here.
    MM_INHERITANCE* b_is_a = pending_inheritance(b, a, o);
    EXPECT_TRUE(b_is_a->is_loop_free(nullptr, nullptr, &b.db));
}

TEST(LoopTests, DeepDiamondLattice) {
    // 60 layers of two object types, each the dependent of both above it.
    MODEL_BUILDER b;
    // From one bottom type 59 steps with two choices each lead to the first layer, about 2^59
    // paths. The test ends in reasonable time only if the search does not follow every path
    // separately.
    const std::vector<O_TYPES> layers = b.diamond_lattice(60);
    MM_OBJECT_TYPE* bottom = layers.back()[0];
    MM_OBJECT_TYPE* top = layers.front()[0];
    EXPECT_TRUE(pending_dependency(b, bottom, b.o_type("Fresh"))->is_loop_free());
    EXPECT_FALSE(pending_dependency(b, bottom, top)->is_loop_free());
    EXPECT_TRUE(pending_inheritance(b, bottom, b.o_type("Sub"))->is_loop_free(nullptr, nullptr, &b.db));
    EXPECT_FALSE(pending_inheritance(b, bottom, top)->is_loop_free(nullptr, nullptr, &b.db));
}

TEST(LoopTests, EndOnADamagedCyclicGraph) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* o = b.o_type("B");
    MM_DEPENDENCY* ab = b.dependency(a, o);
    MM_DEPENDENCY* ba = b.dependency(o, a);
    b.inheritance(a, o);
    b.inheritance(o, a);

    MM_DEPENDENCY* p = pending_dependency(b, a, b.o_type("C"));
    // From A the walk goes up to ba, whose dependent is A, then to ab, whose dependent is B, and
    // stops when it meets ba again.
    EXPECT_EQ(p->dependencies_above(), (DEPENDENCIES{p, ba, ab}));
    EXPECT_FALSE(p->is_loop_free());
    // A dependency of the cycle lists itself once above it.
    EXPECT_EQ(ab->dependencies_above(), (DEPENDENCIES{ab, ba}));
    EXPECT_FALSE(ab->is_loop_free());
    // D and E have no link to the cycle, yet the answer is false: an inheritance is judged against
    // dependencies elsewhere in the model too.
    EXPECT_FALSE(pending_inheritance(b, b.o_type("D"), b.o_type("E"))->is_loop_free(nullptr, nullptr, &b.db));
}
