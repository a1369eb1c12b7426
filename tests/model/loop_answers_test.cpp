// The loop tests give the answers of their definition: the free upper types
// of every dependency above the new one (or of every dependency of the model),
// asked one after the other.

#include "tests/support/model_builder.h"
#include "model/detail/walk_marks.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <random>
#include <vector>

namespace {

// Pairs each question about loops with a reference answer and expects the two to agree. The small
// makers create a new relation in a model, and a CASE holds two closures on it: one asks the
// model's own is_loop_free, the other works the answer out with free_upper_types, one dependency
// at a time. A table of hand-made models fixes the expected answers, and seeded random models then
// widen the comparison. A last test repeats the questions while a second mark table is filled. The
// closures keep raw pointers into the builder's model, so the MODEL_BUILDER has to outlive the
// cases made from it.
MM_DEPENDENCY* new_dependency(MODEL_BUILDER& b, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent) {
    return AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, master, dependent, 3, QStringLiteral("new"));
}

MM_INHERITANCE* new_inheritance(MODEL_BUILDER& b, MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type) {
    return AC_INHERITANCE(&b.db, &b.error).create_inheritance(0, super_type, sub_type, QStringLiteral("new"));
}

// The definitions, taken literally.
bool defined_dependency_answer(const MM_DEPENDENCY* p) {
    // An empty list gives true. The table's row of a type depending on itself has p as its sole
    // dependency, so it is refused only if this list holds p itself.
    for (const MM_DEPENDENCY* d : p->dependencies_above()) {
        // A dependency without a master has no upper types to ask about, so it is passed over and
        // does not count as a refusal.
        if (d == nullptr || d->master == nullptr) continue;
        // One dependency left with no free upper type is enough to refuse, so the order of the
        // list does not change the answer.
        if (d->free_upper_types(p, nullptr, nullptr, nullptr).empty()) return false;
    }
    return true;
}

// The question takes in the whole dependency list and not just the part near x. A loop that was
// there before therefore refuses a new inheritance between unrelated types too. The table uses e
// for an inheritance to be deleted and a for a type to be made abstract; null means no such
// change.
bool defined_inheritance_answer(const MM_INHERITANCE* x, const MM_INHERITANCE* e, const MM_OBJECT_TYPE* a,
                                const MM_DB& db) {
    for (const MM_DEPENDENCY* d : db.dependency_list) {
        if (d == nullptr || d->master == nullptr) continue;
        if (d->free_upper_types(nullptr, x, e, a).empty()) return false;
    }
    return true;
}

using QUERY = std::function<bool()>;
using DEFINED = std::function<bool()>;
// Both closures run only when called, on the model as it stands at that moment, and can be called
// repeatedly. The last test relies on this to ask the same question twice.
struct CASE {
    QUERY asked;
    DEFINED defined;
};

// Creates the dependency at once and not when asked, so the model already holds it when either
// closure runs. Calling this several times on one builder puts several new dependencies into the
// same model.
CASE dependency_case(MODEL_BUILDER& b, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent) {
    MM_DEPENDENCY* p = new_dependency(b, master, dependent);
    return {[p] { return p->is_loop_free(); }, [p] { return defined_dependency_answer(p); }};
}

CASE inheritance_case(MODEL_BUILDER& b, const MM_INHERITANCE* x, const MM_INHERITANCE* e = nullptr,
                      const MM_OBJECT_TYPE* a = nullptr) {
    // The lambdas copy what they capture, and capturing b would copy the whole builder. The
    // pointer keeps both closures on the one model.
    MM_DB* db = &b.db;
    return {[=] { return x->is_loop_free(e, a, db); }, [=] { return defined_inheritance_answer(x, e, a, *db); }};
}

}  // namespace

TEST(LoopAnswers, Table) {
    struct ROW {
        const char* label;
        std::function<CASE(MODEL_BUILDER&)> make;
        bool expected;
    };
    const std::vector<ROW> rows = {
        {"a loop directly",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             // The type labelled B is held in o throughout the table, since b is the builder.
             MM_OBJECT_TYPE* o = b.o_type("B");
             b.dependency(a, o);
             return dependency_case(b, o, a);
         },
         false},
        {"a dependency of an object type on itself",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             return dependency_case(b, a, a);
         },
         false},
        {"a loop through four layers",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             MM_OBJECT_TYPE* d = b.o_type("D");
             b.dependency(a, o);
             b.dependency(o, c);
             b.dependency(c, d);
             // With D as master of A the chain runs A, B, C, D and back to A.
             return dependency_case(b, d, a);
         },
         false},
        {"a short cut across four layers",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             MM_OBJECT_TYPE* d = b.o_type("D");
             b.dependency(a, o);
             b.dependency(o, c);
             b.dependency(c, d);
             // The new dependency runs the same way as the chain, from A down to D, so it adds a
             // second path but no way back up.
             return dependency_case(b, a, d);
         },
         true},
        {"a loop through a sub type below the dependent",
         [](MODEL_BUILDER& b) {
             // A -> B, C is a B, new C -> A.
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             b.dependency(a, o);
             b.inheritance(o, c);
             // Each C is a B and so needs an A above it, while the new dependency puts a C above
             // each A.
             return dependency_case(b, c, a);
         },
         false},
        {"a master above its own super type's dependent",
         [](MODEL_BUILDER& b) {
             // S is an M, M -> D, new D -> S: every S is an M with a D above it.
             MM_OBJECT_TYPE* m = b.o_type("M");
             MM_OBJECT_TYPE* s = b.o_type("S");
             MM_OBJECT_TYPE* d = b.o_type("D");
             b.inheritance(m, s);
             b.dependency(m, d);
             // M is not abstract, so an M that is no S can still stand at the top: it is master of
             // the D, which is master of the S.
             return dependency_case(b, d, s);
         },
         true},
        {"an abstract master whose sub types all lie below it",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* m = b.o_type("M");
             MM_OBJECT_TYPE* s1 = b.o_type("S1");
             MM_OBJECT_TYPE* s2 = b.o_type("S2");
             m->set_specialisation_total(true);
             b.inheritance(m, s1);
             b.inheritance(m, s2);
             b.dependency(m, s1);
             // M has no objects of its own here. S1 already lies below it and the new dependency
             // puts S2 there as well, so no sub type is left to be the first master.
             return dependency_case(b, m, s2);
         },
         false},
        {"an abstract master two layers above the new dependency",
         [](MODEL_BUILDER& b) {
             // M abstract with sub types S1, S2; M -> S1, M -> X, new X -> S2.
             MM_OBJECT_TYPE* m = b.o_type("M");
             MM_OBJECT_TYPE* s1 = b.o_type("S1");
             MM_OBJECT_TYPE* s2 = b.o_type("S2");
             MM_OBJECT_TYPE* x = b.o_type("X");
             m->set_specialisation_total(true);
             b.inheritance(m, s1);
             b.inheritance(m, s2);
             b.dependency(m, s1);
             b.dependency(m, x);
             // S1 lies directly below M and S2 lies below it by way of X, so the search for a free
             // sub type has to look further than the direct dependents of M.
             return dependency_case(b, x, s2);
         },
         false},
        {"a new inheritance that puts a master below its dependent",
         [](MODEL_BUILDER& b) {
             // A -> B, B -> C, new: A is a C.
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             b.dependency(a, o);
             b.dependency(o, c);
             // An A would be a C, which needs a B, which in turn needs an A.
             return inheritance_case(b, new_inheritance(b, c, a));
         },
         false},
        {"a new inheritance through a dependency and a sub type",
         [](MODEL_BUILDER& b) {
             // A -> B, C is a B, C -> D, new: A is a D.
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             MM_OBJECT_TYPE* d = b.o_type("D");
             b.dependency(a, o);
             b.inheritance(o, c);
             b.dependency(c, d);
             return inheritance_case(b, new_inheritance(b, d, a));
         },
         false},
        {"a new inheritance on a damaged model that already holds a loop",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             b.dependency(a, o);
             b.dependency(o, a);
             // C and D have nothing to do with the loop between A and B; the refusal comes from
             // that loop alone.
             return inheritance_case(b, new_inheritance(b, b.o_type("C"), b.o_type("D")));
         },
         false},
        {"making a master abstract whose one sub type lies below it",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* m = b.o_type("M");
             MM_OBJECT_TYPE* s = b.o_type("S");
             MM_INHERITANCE* i = b.inheritance(m, s);
             b.dependency(m, s);
             // The inheritance exists already and M is passed as the type to become abstract.
             // Until then a plain M can be the master of an S; afterwards each M is an S and lies
             // below another M.
             return inheritance_case(b, i, nullptr, m);
         },
         false},
        {"deleting the inheritance of the abstract master's free sub type",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* m = b.o_type("M");
             MM_OBJECT_TYPE* s1 = b.o_type("S1");
             MM_OBJECT_TYPE* s2 = b.o_type("S2");
             m->set_specialisation_total(true);
             MM_INHERITANCE* i1 = b.inheritance(m, s1);
             MM_INHERITANCE* i2 = b.inheritance(m, s2);
             b.dependency(m, s1);
             // Asks about i1 with i2 left out. S2 was the free sub type of M, and without it only
             // S1 remains, which depends on M.
             return inheritance_case(b, i1, i2);
         },
         false},
        {"a dependency diamond",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             MM_OBJECT_TYPE* d = b.o_type("D");
             b.dependency(a, o);
             b.dependency(a, c);
             b.dependency(o, d);
             b.dependency(c, d);
             return dependency_case(b, a, d);
         },
         true},
        {"an inheritance diamond under an abstract master",
         [](MODEL_BUILDER& b) {
             // A, B, C abstract; B and C are A's; D is a B and a C; new A -> E.
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             MM_OBJECT_TYPE* d = b.o_type("D");
             for (MM_OBJECT_TYPE* t : {a, o, c}) t->set_specialisation_total(true);
             b.inheritance(a, o);
             b.inheritance(a, c);
             b.inheritance(o, d);
             b.inheritance(c, d);
             // D is the one concrete type and is reached both through B and through C. Meeting it
             // a second time must not make it count as taken, for it does not lie below A and is
             // free.
             return dependency_case(b, a, b.o_type("E"));
         },
         true},
        {"an inheritance diamond whose one concrete type depends on the master",
         [](MODEL_BUILDER& b) {
             MM_OBJECT_TYPE* a = b.o_type("A");
             MM_OBJECT_TYPE* o = b.o_type("B");
             MM_OBJECT_TYPE* c = b.o_type("C");
             MM_OBJECT_TYPE* d = b.o_type("D");
             for (MM_OBJECT_TYPE* t : {a, o, c}) t->set_specialisation_total(true);
             b.inheritance(a, o);
             b.inheritance(a, c);
             b.inheritance(o, d);
             b.inheritance(c, d);
             // Same diamond, but here D itself is the dependent, so the only type that could
             // supply an A needs an A above it.
             return dependency_case(b, a, d);
         },
         false},
        {"a new inheritance at the foot of a diamond lattice",
         [](MODEL_BUILDER& b) {
             const auto layers = b.diamond_lattice(6);
             return inheritance_case(b, new_inheritance(b, layers.back()[1], b.o_type("Sub")));
         },
         true},
        {"a new inheritance that closes a diamond lattice",
         [](MODEL_BUILDER& b) {
             const auto layers = b.diamond_lattice(6);
             // Here the sub type comes from the first layer and the super type from the last,
             // which leads back to the start. The row before hangs a fresh type on the last layer
             // and closes nothing.
             return inheritance_case(b, new_inheritance(b, layers.back()[1], layers.front()[0]));
         },
         false},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        MODEL_BUILDER b;
        // Declared after b, so the closures are gone before the model they point into.
        const CASE c = row.make(b);
        EXPECT_EQ(c.asked(), row.expected);
        // The definition is held to the table as well, because the random test takes it as the
        // measure.
        EXPECT_EQ(c.defined(), row.expected);
    }
}

// A small random model, sound or damaged (cycles of dependencies and of
// inheritance, abstract types anywhere), and every question the rule tests
// can ask about it.
std::vector<CASE> random_model_cases(std::mt19937& random, MODEL_BUILDER& b, std::vector<MM_OBJECT_TYPE*>& types) {
    // Gives 2 to 7 types, never none, so the remainders by types.size() are well defined.
    const int size = 2 + static_cast<int>(random() % 6);
    for (int k = 0; k < size; ++k) {
        types.push_back(b.o_type(QStringLiteral("T%1").arg(k)));
        if (random() % 4 == 0) types.back()->set_specialisation_total(true);
    }
    auto any = [&] { return types[random() % types.size()]; };
    // Mostly downwards, now and then upwards or onto itself.
    auto pair = [&] {
        std::size_t i = random() % types.size();
        std::size_t j = random() % types.size();
        // A pair that points upwards is turned round four times in five. Equal indexes stay as
        // they are and give a relation of a type to itself.
        if (i > j && random() % 5 != 0) std::swap(i, j);
        return std::pair{types[i], types[j]};
    };
    // Draws from 0 up to twice the number of types, so 7 types get at most 14 relations.
    const int relations = static_cast<int>(random() % (2 * types.size() + 1));
    std::vector<MM_INHERITANCE*> inheritances;
    for (int k = 0; k < relations; ++k) {
        auto [upper, lower] = pair();
        if (random() % 2 == 0)
            b.dependency(upper, lower);
        else
            inheritances.push_back(b.inheritance(upper, lower));
    }
    std::vector<CASE> cases;
    for (int k = 0; k < 4; ++k) {
        auto [upper, lower] = pair();
        cases.push_back(dependency_case(b, upper, lower));
        auto [super_type, sub_type] = pair();
        cases.push_back(inheritance_case(b, new_inheritance(b, super_type, sub_type)));
    }
    for (MM_INHERITANCE* s : inheritances) {
        cases.push_back(inheritance_case(b, s, nullptr, s->super_type));
        // The inheritance left out may be s itself. The remainder cannot divide by zero, since
        // this loop runs only when the list has entries.
        cases.push_back(inheritance_case(b, s, inheritances[random() % inheritances.size()]));
        cases.push_back(inheritance_case(b, s, nullptr, any()));
    }
    return cases;
}

// Every question the rule tests can ask gets the answer of the definition.
TEST(LoopAnswers, RandomModelsAgreeWithTheDefinition) {
    // The fixed seed makes a failing model number repeatable. All models draw from this one
    // generator, so an added, removed or reordered draw changes the models that follow.
    std::mt19937 random(20240817);
    int refused = 0;
    int asked = 0;
    for (int model = 0; model < 250; ++model) {
        MODEL_BUILDER b;
        std::vector<MM_OBJECT_TYPE*> types;
        for (const CASE& c : random_model_cases(random, b, types)) {
            const bool defined = c.defined();
            ASSERT_EQ(c.asked(), defined) << "model " << model;
            ++asked;
            if (!defined) ++refused;
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(refused, asked / 10);
    EXPECT_LT(refused, asked - asked / 10);
}

// Each walk keeps its marks beside it, so walks may run while another
// walk's marks are kept. Walks one after another on one model, and walks
// while another walk's marks lie on the same object types, answer alike: the
// same loop answers, and the same master lists in the same order.
TEST(LoopAnswers, WalksThatFindTheMarksTakenAnswerTheSame) {
    std::mt19937 random(777);
    for (int model = 0; model < 120; ++model) {
        MODEL_BUILDER b;
        std::vector<MM_OBJECT_TYPE*> types;
        const std::vector<CASE> cases = random_model_cases(random, b, types);
        for (const CASE& c : cases) {
            // Drawn for each case, so the master lists are compared from changing starting types.
            MM_OBJECT_TYPE* t = types[random() % types.size()];
            // This answer and the master list are taken before other_walk is filled; they are what
            // the second round is compared with.
            const bool marked = c.asked();
            const std::vector<MM_DEPENDENCY*> masters = t->all_master_dependencies();
            mm_detail::WALK_MARK_TABLE<MM_OBJECT_TYPE> other_walk;
            // Sets each flag bit on each type of the model. A walk that read these marks as its
            // own would take the types as visited already and could answer differently.
            for (MM_OBJECT_TYPE* o : types) other_walk.of(o).flags = ~0u;
            ASSERT_EQ(c.asked(), marked) << "model " << model;
            ASSERT_EQ(t->all_master_dependencies(), masters) << "model " << model;
        }
    }
}
