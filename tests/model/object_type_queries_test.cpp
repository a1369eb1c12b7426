#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using O_TYPES = std::vector<MM_OBJECT_TYPE*>;
using DEPENDENCIES = std::vector<MM_DEPENDENCY*>;

// A diamond of dependencies with one more master on top, and a diamond of
// inheritance whose root and one branch have masters of their own.
//
//   X -> Top -> Left  -> Bottom        Base -isa-> S1 -isa-> Leaf
//           \-> Right -/                    \-isa-> S2 -isa-/
//   Owner -> Base, Own1 -> S1
struct DIAMOND {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* x = b.o_type("X");
    MM_OBJECT_TYPE* top = b.o_type("Top");
    MM_OBJECT_TYPE* left = b.o_type("Left");
    MM_OBJECT_TYPE* right = b.o_type("Right");
    MM_OBJECT_TYPE* bottom = b.o_type("Bottom");
    MM_DEPENDENCY* x_top = b.dependency(x, top);
    MM_DEPENDENCY* top_left = b.dependency(top, left);
    MM_DEPENDENCY* top_right = b.dependency(top, right);
    MM_DEPENDENCY* left_bottom = b.dependency(left, bottom);
    MM_DEPENDENCY* right_bottom = b.dependency(right, bottom);

    MM_OBJECT_TYPE* base = b.o_type("Base");
    MM_OBJECT_TYPE* s1 = b.o_type("S1");
    MM_OBJECT_TYPE* s2 = b.o_type("S2");
    MM_OBJECT_TYPE* leaf = b.o_type("Leaf");
    MM_INHERITANCE* base_s1 = b.inheritance(base, s1);
    MM_INHERITANCE* base_s2 = b.inheritance(base, s2);
    MM_INHERITANCE* s1_leaf = b.inheritance(s1, leaf);
    MM_INHERITANCE* s2_leaf = b.inheritance(s2, leaf);
    MM_OBJECT_TYPE* owner = b.o_type("Owner");
    MM_OBJECT_TYPE* own1 = b.o_type("Own1");
    MM_DEPENDENCY* owner_base = b.dependency(owner, base);
    MM_DEPENDENCY* own1_s1 = b.dependency(own1, s1);
};

MM_DEPENDENCY* loose_dependency(MODEL_BUILDER& b, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent) {
    return AC_DEPENDENCY(&b.db, &b.error).create_dependency(0, master, dependent, 3, QStringLiteral("new"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Methods.

namespace {

// An object type Q with a super type P and a dependent D, so that Q can hold
// methods of every kind. Each token adds one method to Q: kind letter, then
// method type ("OC" an owned creating method, "SE" a specialised ending one).
struct METHOD_HOST {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* p = b.o_type("P");
    MM_OBJECT_TYPE* q = b.o_type("Q");
    MM_OBJECT_TYPE* d = b.o_type("D");
    MM_INHERITANCE* isa = b.inheritance(p, q);
    MM_DEPENDENCY* has = b.dependency(q, d);
    int events = 0;

    MM_METHOD* add(const std::string& token) {
        const char kind = token[0];
        const char type = token[1];
        MM_EVENT* e = b.event(QStringLiteral("e%1").arg(++events));
        MM_METHOD* m = nullptr;
        switch (kind) {
            case 'O': m = b.owned(q, e, type); break;
            case 'A': m = b.acquired(b.owned(d, e, type), has); break;
            case 'I': m = b.inherited(b.owned(p, e, type), isa); break;
            case 'S': {
                // The inherited method it specialises stays a modifying one.
                MM_INHERITED_METHOD* im = b.inherited(b.owned(p, e, 'M'), isa);
                m = b.specialised(b.specialisation(QStringLiteral("s%1").arg(events), e, isa), im);
                break;
            }
        }
        m->set_type(type);
        return m;
    }
};

}  // namespace

TEST(ObjectTypeQueries, CreatingAndEndingMethodByKind) {
    struct ROW {
        const char* label;
        std::vector<std::string> tokens;
        int creating;  // index of the token whose method is the creating method, -1 for none
        bool ending;
    };
    const std::vector<ROW> rows = {
        {"acquired creating method only", {"AC"}, -1, false},
        {"inherited creating method only", {"IC"}, -1, false},
        {"owned before specialised", {"OM", "OC", "SC"}, 1, false},
        {"specialised before owned", {"SC", "OC"}, 0, false},
        {"inherited ending method", {"OC", "IE"}, 0, true},
        {"specialised ending method", {"SE"}, -1, true},
        {"acquired ending method", {"OC", "AE"}, 0, false},
        {"owned ending method", {"OE", "OM"}, -1, true},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        METHOD_HOST h;
        std::vector<MM_METHOD*> made;
        for (const std::string& t : row.tokens) made.push_back(h.add(t));
        MM_METHOD* expected = row.creating < 0 ? nullptr : made[static_cast<std::size_t>(row.creating)];
        EXPECT_EQ(h.q->creating_method(), expected);
        EXPECT_EQ(h.q->has_creating_method(), expected != nullptr);
        EXPECT_EQ(h.q->has_ending_method(), row.ending);
        EXPECT_EQ(h.q->has_creating_and_ending_method(), expected != nullptr && row.ending);
    }
}

TEST(ObjectTypeQueries, MethodAndStateMachineLists) {
    METHOD_HOST h;
    MM_METHOD* oc = h.add("OC");
    MM_METHOD* ac = h.add("AC");
    MM_METHOD* om = h.add("OM");
    MM_METHOD* ic = h.add("IC");
    // A second owned method for the event of the first one, and an acquired
    // method for it.
    MM_EVENT* first = oc->for_event();
    MM_METHOD* again = h.b.owned(h.q, first, 'C');
    MM_ACQUIRED_METHOD* acquired_first = h.b.acquired(h.b.owned(h.d, first, 'M'), h.has);

    EXPECT_EQ(h.q->owned_creating_methods(), (std::vector<MM_METHOD*>{oc, again}));
    EXPECT_EQ(h.q->owned_events(), (std::vector<MM_EVENT*>{first, om->for_event(), first}));
    EXPECT_EQ(h.q->methods_for_event(first), (std::vector<MM_METHOD*>{oc, again, acquired_first}));
    EXPECT_EQ(h.q->methods_for_event_of_kind(first), (std::vector<MM_ACQUIRED_METHOD*>{acquired_first}));
    EXPECT_EQ(h.q->methods_for_event_of_kind(ac->for_event()),
              (std::vector<MM_ACQUIRED_METHOD*>{mm_as<MM_ACQUIRED_METHOD>(ac)}));
    EXPECT_TRUE(h.q->methods_for_event_of_kind(ic->for_event()).empty());
    EXPECT_EQ(h.q->methods_copy(), h.q->method_list.items());

    MM_ROLE_FSM* second = h.b.fsm(h.q, "Second");
    h.b.fsm(h.q, "Default", true);
    MM_ROLE_FSM* third = h.b.fsm(h.q, "Third");
    EXPECT_EQ(h.q->non_default_fsms(), (std::vector<MM_ROLE_FSM*>{second, third}));
}

// ---------------------------------------------------------------------------
// Relation lists.

TEST(ObjectTypeQueries, MasterDependencyListsHoldEachDependencyOnce) {
    DIAMOND f;
    // The two paths from Bottom meet in Top: X-Top is listed once, at its
    // first place.
    EXPECT_EQ(f.bottom->all_master_dependencies(),
              (DEPENDENCIES{f.left_bottom, f.right_bottom, f.top_left, f.x_top, f.top_right}));
    EXPECT_EQ(f.left->all_master_dependencies(), (DEPENDENCIES{f.top_left, f.x_top}));
    EXPECT_TRUE(f.x->all_master_dependencies().empty());

    // Leaf's own masters are not included; Base's comes once though both
    // super types lead to it.
    f.b.dependency(f.owner, f.leaf);
    EXPECT_EQ(f.leaf->inherited_master_dependencies(), (DEPENDENCIES{f.own1_s1, f.owner_base}));
    EXPECT_EQ(f.s2->inherited_master_dependencies(), (DEPENDENCIES{f.owner_base}));
    EXPECT_TRUE(f.base->inherited_master_dependencies().empty());
}

TEST(ObjectTypeQueries, ClosuresListEachObjectTypeOnceInWalkOrder) {
    DIAMOND f;
    EXPECT_EQ(f.base->sub_types_except(nullptr), (O_TYPES{f.s1, f.leaf, f.s2}));
    EXPECT_EQ(f.base->sub_types_except(f.base_s1), (O_TYPES{f.s2, f.leaf}));
    EXPECT_EQ(f.base->sub_types_except(f.s1_leaf), (O_TYPES{f.s1, f.s2, f.leaf}));

    EXPECT_EQ(f.top->dependents_closure(nullptr), (O_TYPES{f.left, f.bottom, f.right}));
    // Dependents and sub types mixed: Own1's dependent S1 brings Leaf.
    EXPECT_EQ(f.own1->dependents_closure(nullptr), (O_TYPES{f.s1, f.leaf}));
    EXPECT_EQ(f.base->sub_types_closure(nullptr), (O_TYPES{f.s1, f.leaf, f.s2}));

    // The relation under test counts as present where its upper end is walked
    // as a super type, and below its lower end only dependents count.
    MM_OBJECT_TYPE* extra = f.b.o_type("Extra");
    MM_OBJECT_TYPE* under_extra = f.b.o_type("UnderExtra");
    MM_OBJECT_TYPE* sub_extra = f.b.o_type("SubExtra");
    f.b.dependency(extra, under_extra);
    f.b.inheritance(extra, sub_extra);
    MM_DEPENDENCY* x = loose_dependency(f.b, f.bottom, extra);
    EXPECT_EQ(f.top->dependents_closure(x), (O_TYPES{f.left, f.bottom, extra, under_extra, f.right}));
    EXPECT_EQ(f.bottom->sub_types_closure(x), (O_TYPES{extra, under_extra}));
    // At the object type the walk starts from, the dependents closure does
    // not look at the relation under test.
    EXPECT_TRUE(f.bottom->dependents_closure(x).empty());
}

// ---------------------------------------------------------------------------
// Yes/no questions.

TEST(ObjectTypeQueries, InheritanceAndReachQuestions) {
    DIAMOND f;
    struct ROW {
        const char* label;
        std::function<bool()> ask;
        bool expected;
    };
    const std::vector<ROW> rows = {
        {"inherits from itself", [&] { return f.leaf->inherits_from(f.leaf); }, true},
        {"inherits from indirect super type", [&] { return f.leaf->inherits_from(f.base); }, true},
        {"does not inherit from a sub type", [&] { return f.base->inherits_from(f.leaf); }, false},
        {"no super types: itself not reached", [&] { return f.base->reaches_through_super_types(f.base); }, false},
        {"super type reached", [&] { return f.leaf->reaches_through_super_types(f.base); }, true},
        {"master of a super type reached", [&] { return f.leaf->reaches_through_super_types(f.owner); }, true},
        {"indirect master reached", [&] { return f.bottom->reaches_through_masters(f.x); }, true},
        {"dependent not reached through masters", [&] { return f.top->reaches_through_masters(f.bottom); }, false},
        {"sub type reached", [&] { return f.base->reaches_through_sub_types(f.leaf); }, true},
        {"master of a sub type reached", [&] { return f.base->reaches_through_sub_types(f.own1); }, true},
        {"related to itself", [&] { return f.top->is_related_to(f.top); }, true},
        {"related to master", [&] { return f.bottom->is_related_to(f.top); }, true},
        {"related to sub type", [&] { return f.base->is_related_to(f.s2); }, true},
        {"unrelated", [&] { return f.bottom->is_related_to(f.base); }, false},
        {"has direct master type", [&] { return f.left->has_master_type(f.top); }, true},
        {"indirect master is no master type", [&] { return f.left->has_master_type(f.x); }, false},
        {"has direct sub type", [&] { return f.base->has_sub_type(f.s1); }, true},
        {"indirect sub type is no direct one", [&] { return f.base->has_sub_type(f.leaf); }, false},
        {"descendant type", [&] { return f.base->has_descendant_type(f.leaf); }, true},
        {"no descendant of itself", [&] { return f.base->has_descendant_type(f.base); }, false},
        {"dependent below", [&] { return f.own1->has_dependent_below(f.base); }, true},
        {"dependent above the given type", [&] { return f.own1->has_dependent_below(f.leaf); }, false},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.ask(), row.expected);
    }
}

// P -isa-> S, C -> S, C -isa-> T, P -> T: no cycle, but going down to a sub
// type, up to its master, down again and up again comes back to P.
TEST(ObjectTypeQueries, ReachQuestionsEndWhenTheWalkComesBackAround) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* p = b.o_type("P");
    MM_OBJECT_TYPE* s = b.o_type("S");
    MM_OBJECT_TYPE* c = b.o_type("C");
    MM_OBJECT_TYPE* t = b.o_type("T");
    MM_OBJECT_TYPE* unrelated = b.o_type("Unrelated");
    b.inheritance(p, s);
    b.dependency(c, s);
    b.inheritance(c, t);
    b.dependency(p, t);
    EXPECT_FALSE(p->is_related_to(unrelated));
    EXPECT_FALSE(c->reaches_through_sub_types(unrelated));
    EXPECT_TRUE(p->is_related_to(c));
    EXPECT_TRUE(c->is_related_to(p));
    EXPECT_TRUE(s->reaches_through_masters(t));
}

// ---------------------------------------------------------------------------
// Common events.

TEST(ObjectTypeQueries, MayShareEventsWith) {
    struct ROW {
        const char* label;
        int common;  // events owned by both
        const char* link;  // "" none, "sub" B is a sub type of A, "below" A has a dependent below B
        bool b_repeats_second;  // B owns the second common event twice
        bool a_with_b;
        bool b_with_a;
    };
    const std::vector<ROW> rows = {
        {"no common event", 0, "", false, true, true},
        {"one common event", 1, "", false, true, true},
        {"two common events", 2, "", false, false, false},
        {"three common events", 3, "", false, false, false},
        {"two common events, sub type", 2, "sub", false, true, true},
        {"two common events, dependent below", 2, "below", false, true, true},
        // A's count goes 0, 1, 3; B's goes 1, 2.
        {"the count steps over two", 2, "", true, true, false},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.label);
        MODEL_BUILDER b;
        MM_OBJECT_TYPE* a = b.o_type("A");
        MM_OBJECT_TYPE* o = b.o_type("B");
        b.owned(a, b.event("only_a"));
        for (int i = 0; i < row.common; ++i) {
            MM_EVENT* e = b.event(QStringLiteral("common%1").arg(i));
            b.owned(a, e);
            b.owned(o, e);
            if (row.b_repeats_second && i == 1) b.owned(o, e);
        }
        if (std::string(row.link) == "sub") b.inheritance(a, o);
        if (std::string(row.link) == "below") b.inheritance(o, b.dependency(a, b.o_type("C"))->dependent);
        EXPECT_EQ(a->may_share_events_with(o), row.a_with_b);
        EXPECT_EQ(o->may_share_events_with(a), row.b_with_a);
    }

    MODEL_BUILDER b;
    MM_OBJECT_TYPE* without_events = b.o_type("Empty");
    EXPECT_TRUE(without_events->may_share_events_with(without_events));
}

TEST(ObjectTypeQueries, CommonEventsFollowThisObjectTypesOrder) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* o = b.o_type("B");
    MM_EVENT* e1 = b.event("e1");
    MM_EVENT* e2 = b.event("e2");
    MM_EVENT* e3 = b.event("e3");
    b.owned(a, e2);
    b.owned(a, e3);
    b.owned(a, e1);
    b.owned(o, e1);
    b.owned(o, e2);
    b.owned(o, e2);
    MM_DEPENDENCY* has = b.dependency(o, b.o_type("D"));
    b.acquired(b.owned(has->dependent, e3), has);  // acquired, not owned
    EXPECT_EQ(a->common_events(o), (std::vector<MM_EVENT*>{e2, e2, e1}));
    EXPECT_TRUE(a->common_events(nullptr).empty());
}

// ---------------------------------------------------------------------------
// Walks on large and on damaged graphs.

TEST(ObjectTypeQueries, DeepDiamondLatticeStaysSmall) {
    // 60 layers of two object types, each the dependent of both above it: the
    // paths from the bottom number 2^59.
    MODEL_BUILDER b;
    const std::vector<O_TYPES> layers = b.diamond_lattice(60);
    // Its own two, then the four between each pair of layers above.
    EXPECT_EQ(layers.back()[0]->all_master_dependencies().size(), 2u + 4u * 58u);
    EXPECT_EQ(layers.front()[0]->dependents_closure(nullptr).size(), 2u * 59u);
    EXPECT_FALSE(layers.front()[0]->is_related_to(b.o_type("Alone")));
    EXPECT_TRUE(layers.back()[1]->is_related_to(layers.front()[1]));
}

TEST(ObjectTypeQueries, WalksEndOnADamagedCyclicGraph) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* a = b.o_type("A");
    MM_OBJECT_TYPE* o = b.o_type("B");
    MM_OBJECT_TYPE* alone = b.o_type("Alone");
    MM_DEPENDENCY* ab = b.dependency(a, o);
    MM_DEPENDENCY* ba = b.dependency(o, a);
    MM_INHERITANCE* isa_ab = b.inheritance(a, o);
    b.inheritance(o, a);

    EXPECT_EQ(a->all_master_dependencies(), (DEPENDENCIES{ba, ab}));
    EXPECT_EQ(a->inherited_master_dependencies(), (DEPENDENCIES{ab, ba}));
    EXPECT_EQ(a->dependents_closure(nullptr), (O_TYPES{o, a}));
    EXPECT_EQ(a->sub_types_closure(isa_ab), (O_TYPES{o, a}));
    EXPECT_EQ(a->sub_types_except(nullptr), (O_TYPES{o, a}));
    EXPECT_FALSE(a->inherits_from(alone));
    EXPECT_FALSE(a->is_related_to(alone));
    EXPECT_FALSE(a->reaches_through_masters(alone));
    EXPECT_FALSE(a->reaches_through_sub_types(alone));
    EXPECT_FALSE(a->has_descendant_type(alone));
    EXPECT_FALSE(a->has_dependent_below(alone));
    EXPECT_TRUE(a->has_descendant_type(a));
    EXPECT_TRUE(a->reaches_through_masters(o));
}

// Walks note what they meet at the elements' dense indexes; elements that no
// database took have none and are noted by address. A chain hung below the
// diamond gives the same answers made either way.
TEST(ObjectTypeQueries, WalksAnswerAlikeForElementsNoDatabaseTook) {
    auto names = [](const auto& elements) {
        QStringList out;
        for (const MM_ELEMENT* e : elements) out << e->display_name();
        return out.join(QLatin1Char(' ')).toStdString();
    };
    std::vector<std::string> answers[2];
    for (int taken = 0; taken < 2; ++taken) {
        DIAMOND f;
        std::vector<std::unique_ptr<MM_OBJECT_TYPE>> own_types;
        std::vector<std::unique_ptr<MM_DEPENDENCY>> own_dependencies;
        auto o_type = [&](const QString& name) {
            if (taken) return f.b.o_type(name);
            own_types.push_back(std::make_unique<MM_OBJECT_TYPE>(900 + static_cast<int>(own_types.size()), name));
            return own_types.back().get();
        };
        auto dependency = [&](MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, bool wired) {
            MM_DEPENDENCY* d = nullptr;
            if (taken) {
                d = loose_dependency(f.b, master, dependent);
            } else {
                own_dependencies.push_back(std::make_unique<MM_DEPENDENCY>(950, master, dependent, 3));
                d = own_dependencies.back().get();
                d->name_new_element("new");
            }
            if (wired) {
                master->add_dependent_dependency(d);
                dependent->add_master_dependency(d);
            }
            return d;
        };
        MM_OBJECT_TYPE* a = o_type("A");
        MM_OBJECT_TYPE* b = o_type("B");
        dependency(f.bottom, a, true);
        dependency(a, b, true);
        MM_DEPENDENCY* back = dependency(b, f.top, false);
        MM_DEPENDENCY* aside = dependency(b, o_type("C"), false);
        answers[taken] = {names(b->all_master_dependencies()),    names(f.top->dependents_closure(nullptr)),
                          names(f.top->dependents_closure(back)), names(PATH::collect_masters(b)),
                          std::to_string(back->is_loop_free()),   std::to_string(aside->is_loop_free())};
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[1][4] + answers[1][5], "01");  // only the dependency back up to Top closes a loop
}
