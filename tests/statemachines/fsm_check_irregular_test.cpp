// The whole check of a machine against its steps run one after the other on
// seeded random machines whose lists are out of step with the transitions:
// transitions listed at states they do not touch, listed twice or not at
// their other end, null entries, transitions without a method, states
// listed twice, and transitions to and from states of another machine
// whose marks are set beforehand.
#include "statemachines/analysis/check_fsm_evh.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct IRREGULAR_MACHINE {
    MODEL_BUILDER b;
    MM_ROLE_FSM* m = nullptr;
    std::vector<MM_STATE*> own, other;
    std::vector<MM_TRANSITION*> arcs;
    std::vector<std::pair<bool, bool>> other_marks;

    explicit IRREGULAR_MACHINE(unsigned seed) {
        std::mt19937 rng(seed);
        MM_OBJECT_TYPE* o = b.o_type("Order");
        m = b.fsm(o, "Life");
        MM_ROLE_FSM* m2 = b.fsm(o, "Other");
        std::vector<MM_METHOD*> methods;
        const int events = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < events; ++e) methods.push_back(b.owned(o, b.event("e" + QString::number(e))));
        const int n = 1 + static_cast<int>(rng() % 20);
        for (int i = 0; i < n; ++i) {
            const QString name = "s" + QString::number(i);
            const unsigned kind = rng() % 8;
            own.push_back(kind == 0  ? static_cast<MM_STATE*>(b.initial_state(m, name))
                          : kind < 3 ? static_cast<MM_STATE*>(b.final_state(m, name))
                                     : b.state(m, name));
        }
        const int n2 = static_cast<int>(rng() % 4);
        for (int i = 0; i < n2; ++i) {
            other.push_back(rng() % 3 == 0 ? static_cast<MM_STATE*>(b.final_state(m2, "x" + QString::number(i)))
                                           : b.state(m2, "x" + QString::number(i)));
            const bool backward = rng() % 2;
            other_marks.emplace_back(rng() % 2, backward);
        }
        auto any_state = [&]() -> MM_STATE* {
            const std::size_t k = rng() % (own.size() + other.size());
            return k < own.size() ? own[k] : other[k - own.size()];
        };
        const int arc_count = static_cast<int>(rng() % static_cast<unsigned>(3 * n + 1));
        for (int a = 0; a < arc_count; ++a) {
            MM_STATE* from = any_state();
            MM_STATE* to = any_state();
            MM_METHOD* method = rng() % 10 == 0 ? nullptr : methods[rng() % methods.size()];
            auto* t = AC_TRANSITION(&b.db, &b.error).create_transition(0, from, to, QStringLiteral("t"), method);
            arcs.push_back(t);
            switch (rng() % 6) {
                case 0: from->add_transition(t); break;  // only at its from-state
                case 1: to->add_transition(t); break;  // only at its to-state
                case 2:  // also at a state it does not touch
                    from->add_transition(t);
                    if (to != from) to->add_transition(t);
                    any_state()->add_transition(t);
                    break;
                case 3:  // twice at its from-state
                    from->add_transition(t);
                    from->add_transition(t);
                    if (to != from) to->add_transition(t);
                    break;
                default:
                    from->add_transition(t);
                    if (to != from) to->add_transition(t);
            }
        }
        if (rng() % 3 == 0) own[rng() % own.size()]->transition_list.extend(nullptr);
        if (rng() % 3 == 0) m->add_state(own[rng() % own.size()]);  // a state listed twice
    }

    // Sets the marks of the other machine's states as they were at the start.
    void reset_other_marks() {
        for (std::size_t i = 0; i < other.size(); ++i) {
            other[i]->set_forward_accessible(other_marks[i].first);
            other[i]->set_backward_accessible(other_marks[i].second);
        }
    }

    QString outcome() const {
        QString out;
        for (const auto* group : {&own, &other}) {
            for (MM_STATE* s : *group) {
                out += s->forward_accessible ? '1' : '0';
                out += s->backward_accessible ? '1' : '0';
            }
            out += '|';
        }
        for (MM_TRANSITION* t : arcs) out += t->non_determinism ? '1' : '0';
        return out + '|' + m->not_used_events;
    }
};

TEST(CheckIrregular, SameOutcomeAsTheStepsWhenListsAreOutOfStep) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        IRREGULAR_MACHINE x(seed);
        CHECK_FSM_EVH check(&x.b.db, &x.b.error, nullptr);

        x.reset_other_marks();
        for (MM_TRANSITION* t : x.arcs) t->set_non_determinism(seed % 2 == 0);
        x.m->set_not_used_events(QStringLiteral("stale"));
        check.check_accessibility(x.m);
        const QString one_pass = x.outcome();

        x.reset_other_marks();
        for (MM_TRANSITION* t : x.arcs) t->set_non_determinism(seed % 2 == 0);
        for (MM_STATE* s : x.m->state_list) {
            s->set_forward_accessible(false);
            s->set_backward_accessible(false);
        }
        check.mark_forward_from_initial(x.m);
        check.mark_backward_from_finals(x.m);
        check.mark_non_determinism(x.m);
        check.compute_not_used_events(x.m);
        EXPECT_EQ(one_pass, x.outcome());
    }
}

// A state keeps what an earlier check of another machine, or of its own,
// left in it: checking the machine again after a check of the machine whose
// states its transitions touch gives the same outcome as the first check.
TEST(CheckIrregular, EarlierChecksOfTouchingMachinesLeaveTheOutcomeAlone) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        IRREGULAR_MACHINE x(seed);
        if (x.other.empty()) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        CHECK_FSM_EVH check(&x.b.db, &x.b.error, nullptr);
        MM_ROLE_FSM* touched = x.other.front()->role_fsm;

        std::vector<bool> flags;
        for (MM_TRANSITION* t : x.arcs) flags.push_back(t->non_determinism);
        auto as_at_the_start = [&] {
            x.reset_other_marks();
            for (std::size_t i = 0; i < flags.size(); ++i) x.arcs[i]->set_non_determinism(flags[i]);
        };
        as_at_the_start();
        check.check_accessibility(x.m);
        const QString first = x.outcome();

        check.check_accessibility(touched);
        check.check_accessibility(x.m);
        check.check_accessibility(touched);
        as_at_the_start();
        check.check_accessibility(x.m);
        EXPECT_EQ(first, x.outcome());
    }
}

}  // namespace
