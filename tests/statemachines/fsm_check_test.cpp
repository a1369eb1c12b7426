/*
 * Runs check_accessibility on small machines written as text and compares the marks it leaves with
 * expected strings. The fixture turns the text into states, methods and transitions of a model
 * database, and one call of the check then fills in the reachability marks, the conflict flags and
 * the text of unused events together. The table covers marks and flags, two further tests cover
 * the unused events, and the last one builds a very long chain. Expected strings depend on order:
 * states and transitions as written, methods as first created.
 */
#include "statemachines/analysis/check_fsm_evh.h"
#include "tests/support/model_builder.h"
#include "tests/support/qt_print.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A machine built straight into a model database: "I:i F:f a b" names the
// states (kind letter and colon for initial and final ones), "i-e0>a" the
// transitions (from, event, to); each event gets one method of the object
// type on first use.
struct CHECK_FIXTURE {
    // Members are initialised in the order of declaration: b has to come first because o, m and
    // check are made from it.
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* o = b.o_type("Order");
    MM_ROLE_FSM* m = b.fsm(o, "Life");
    QHash<QString, MM_STATE*> states;
    QHash<QString, MM_METHOD*> methods;
    std::vector<MM_TRANSITION*> arcs;
    CHECK_FSM_EVH check{&b.db, &b.error, nullptr};

    // The first request for an event creates its method, so the order of these calls sets the
    // method order that the text of unused events follows.
    MM_METHOD* method(const QString& event) {
        if (!methods.contains(event)) methods.insert(event, b.owned(o, b.event(event)));
        return methods.value(event);
    }
    // All states are made before the first transition, which finds its ends by name. A name
    // missing from the state text would give a null pointer here.
    void build(const QString& state_spec, const QString& arc_spec) {
        for (const QString& spec : state_spec.split(' ', Qt::SkipEmptyParts)) {
            const QString n = spec.contains(':') ? spec.mid(2) : spec;
            MM_STATE* s = spec.startsWith("I:")   ? b.initial_state(m, n)
                          : spec.startsWith("F:") ? static_cast<MM_STATE*>(b.final_state(m, n))
                                                  : b.state(m, n);
            states.insert(n, s);
        }
        for (const QString& spec : arc_spec.split(' ', Qt::SkipEmptyParts)) {
            // In "i-x>a" the dash is at 1 and the > at 3, which gives from "i", event "x" and to
            // "a". The first dash splits the text, so a state name must not contain one.
            const int dash = spec.indexOf('-');
            const int gt = spec.indexOf('>');
            arcs.push_back(b.transition(states.value(spec.left(dash)), states.value(spec.mid(gt + 1)),
                                        method(spec.mid(dash + 1, gt - dash - 1))));
        }
    }
    // One letter per state in list order: 1 marked, 0 not.
    QString marks(bool forward) const {
        QString out;
        for (MM_STATE* s : m->state_list) out += (forward ? s->forward_accessible : s->backward_accessible) ? '1' : '0';
        return out;
    }
    QString conflict_flags() const {
        QString out;
        for (MM_TRANSITION* t : arcs) out += t->non_determinism ? '1' : '0';
        return out;
    }
};

// One row of the table. A 1 in conflicts stands for a transition without a conflict and a 0 for
// one that shares its method with another leaving the same state, even if both lead to the same
// target.
struct MARK_CASE {
    const char* what;
    const char* states;
    const char* arcs;
    const char* forward;
    const char* backward;
    const char* conflicts;  // per transition in the order given
};
void PrintTo(const MARK_CASE& c, std::ostream* os) { *os << c.what; }

class CheckMarks : public ::testing::TestWithParam<MARK_CASE> {};

TEST_P(CheckMarks, ReachabilityAndConflictFlags) {
    CHECK_FIXTURE f;
    f.build(GetParam().states, GetParam().arcs);
    // Stale marks of an earlier analysis are cleared first.
    for (MM_TRANSITION* t : f.arcs) t->set_non_determinism(false);
    f.check.check_accessibility(f.m);
    EXPECT_EQ(f.marks(true), GetParam().forward);
    EXPECT_EQ(f.marks(false), GetParam().backward);
    EXPECT_EQ(f.conflict_flags(), GetParam().conflicts);
}

// In the last row only i2 and b are reached, as the walk starts at i2 alone, giving 01010; f is
// reached from a and i1, giving 10101 backward. In the row with dead, that state is reached but
// leads to no final state, hence 1111 and 1101.
INSTANTIATE_TEST_SUITE_P(Table, CheckMarks,
                         ::testing::Values(MARK_CASE{"same method twice, to different states", "I:i a b F:f",
                                                     "i-x>a a-y>b a-y>f a-z>f b-w>f", "1111", "1111", "10011"},
                                           MARK_CASE{"same method twice, to the same state", "I:i a F:f",
                                                     "i-x>a a-y>f a-y>f a-z>f", "111", "111", "1001"},
                                           MARK_CASE{"reachable but no final state reachable", "I:i a dead F:f",
                                                     "i-x>a a-y>f a-z>dead", "1111", "1101", "111"},
                                           MARK_CASE{"self-loop on an unreachable state", "I:i a lone F:f",
                                                     "i-x>a a-y>f lone-x>lone", "1101", "1101", "111"},
                                           MARK_CASE{"no initial state", "a F:f", "a-y>f", "00", "11", "1"},
                                           MARK_CASE{"no final state", "I:i a", "i-x>a", "11", "00", "1"},
                                           MARK_CASE{"the last initial state is the start", "I:i1 I:i2 a b F:f",
                                                     "i1-x>a i2-x>b a-y>f", "01010", "10101", "111"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must stay distinct after the replacement.
                             QString n = QString::fromLatin1(info.param.what);
                             n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return n.toStdString();
                         });

TEST(CheckUnusedEvents, ListsEachUnusedMethodsEventInMethodOrder) {
    struct CASE {
        QStringList events;  // one method each, in method-list order
        QString used;  // events of the transitions
        QString expected;
    };
    const std::vector<CASE> cases = {
        {{"cr_a", "mod", "end_a"}, "i-cr_a>a a-mod>a a-end_a>f", ""},
        {{"cr_a", "mod", "end_a"}, "i-mod>a a-mod>f", "\ncr_a\nend_a"},
        {{}, "", ""},
    };
    for (const CASE& c : cases) {
        CHECK_FIXTURE f;
        // Creating the methods before build fixes their order; otherwise they would follow the
        // transitions, and an unused one would not exist.
        for (const QString& e : c.events) f.method(e);
        f.build("I:i a F:f", c.used);
        f.check.check_accessibility(f.m);
        EXPECT_EQ(f.m->not_used_events, c.expected) << c.used.toStdString();
    }
}

TEST(CheckUnusedEvents, NamesAnEventOnceForEachUnusedMethodOfIt) {
    CHECK_FIXTURE f;
    // f.method would give only one method per event, so both are added directly to the object
    // type.
    MM_EVENT* shared = f.b.event("pay");
    f.b.owned(f.o, shared);
    f.b.owned(f.o, shared);
    f.build("I:i a F:f", "i-x>a a-x>f");
    f.check.check_accessibility(f.m);
    // The method of x comes after the two of pay in the list.
    EXPECT_EQ(f.m->not_used_events, "\npay\npay");
}

// A walk that called itself for each state would nest about 40000 calls here and could exhaust the
// stack.
TEST(CheckWalks, ALongChainIsMarkedWithoutDeepRecursion) {
    CHECK_FIXTURE f;
    constexpr int length = 40000;
    MM_METHOD* step = f.method("step");
    MM_STATE* previous = f.b.initial_state(f.m, "i");
    for (int k = 0; k < length; ++k) {
        MM_STATE* s = f.b.state(f.m, QString::number(k));
        f.b.transition(previous, s, step);
        previous = s;
    }
    f.b.transition(previous, f.b.final_state(f.m, "f"), step);
    f.check.check_accessibility(f.m);
    int forward = 0;
    int backward = 0;
    for (MM_STATE* s : f.m->state_list) {
        forward += s->forward_accessible;
        backward += s->backward_accessible;
    }
    // The 40000 numbered states plus i and f make 40002, all on the one path and so marked in both
    // directions.
    EXPECT_EQ(forward, length + 2);
    EXPECT_EQ(backward, length + 2);
}

}  // namespace
