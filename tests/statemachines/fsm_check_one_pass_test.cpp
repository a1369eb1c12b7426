// The whole check of a machine, gathered in one pass, against its steps run
// one after the other, on seeded random machines: several or no initial
// states, unreachable and dead parts, self-loops, conflicting transitions
// and methods the machine does not use.
#include "statemachines/analysis/check_fsm_evh.h"
#include "tests/support/model_builder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <utility>
#include <vector>

namespace {

// What one check leaves behind, as comparable text: one digit per state in forward and backward,
// one per transition in conflicts. A 1 in conflicts means non_determinism is set, which the check
// does for a transition that is not in conflict, so a 0 marks a conflicting one.
struct OUTCOME {
    QString forward, backward, conflicts, unused;
    bool operator==(const OUTCOME&) const = default;
    friend void PrintTo(const OUTCOME& o, std::ostream* out) {
        *out << "forward " << o.forward.toStdString() << ", backward " << o.backward.toStdString() << ", conflicts "
             << o.conflicts.toStdString() << ", unused " << o.unused.toStdString();
    }
};

// The digits follow state_list and arcs, so two outcomes can be compared only if neither order
// changed between them.
OUTCOME outcome(const MM_ROLE_FSM* m, const std::vector<MM_TRANSITION*>& arcs) {
    OUTCOME out;
    for (MM_STATE* s : m->state_list) {
        out.forward += s->forward_accessible ? '1' : '0';
        out.backward += s->backward_accessible ? '1' : '0';
    }
    for (MM_TRANSITION* t : arcs) out.conflicts += t->non_determinism ? '1' : '0';
    out.unused = m->not_used_events;
    return out;
}

// Fills what the check has to compute with random marks, so that a mark it failed to reset shows
// up as a difference. The draws come from the caller's rng, so one call more or less changes the
// rest of the sequence for that seed.
void scramble(MM_ROLE_FSM* m, const std::vector<MM_TRANSITION*>& arcs, std::mt19937& rng) {
    for (MM_STATE* s : m->state_list) {
        s->set_forward_accessible(rng() % 2);
        s->set_backward_accessible(rng() % 2);
    }
    for (MM_TRANSITION* t : arcs) t->set_non_determinism(rng() % 2);
    m->set_not_used_events(QStringLiteral("stale"));
}

// The outcome of the steps run one after the other, from unmarked states.
OUTCOME steps_outcome(CHECK_FSM_EVH& check, MM_ROLE_FSM* m, const std::vector<MM_TRANSITION*>& arcs) {
    for (MM_STATE* s : m->state_list) {
        s->set_forward_accessible(false);
        s->set_backward_accessible(false);
    }
    check.mark_forward_from_initial(m);
    check.mark_backward_from_finals(m);
    // Only the state marks were cleared above: the conflict flags and the text still hold earlier
    // values, which this step and the next have to replace themselves.
    check.mark_non_determinism(m);
    check.compute_not_used_events(m);
    return outcome(m, arcs);
}

TEST(CheckOnePass, SameOutcomeAsTheStepsOnRandomMachines) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        MODEL_BUILDER b;
        MM_OBJECT_TYPE* o = b.o_type("Order");
        MM_ROLE_FSM* m = b.fsm(o, "Life");
        std::vector<MM_METHOD*> methods;
        const int events = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < events; ++e) methods.push_back(b.owned(o, b.event("e" + QString::number(e))));
        const int n = 1 + static_cast<int>(rng() % (seed % 3 == 0 ? 60 : 12));
        std::vector<MM_STATE*> states;
        for (int i = 0; i < n; ++i) {
            const QString name = "s" + QString::number(i);
            // Of the ten values 0 makes an initial state, 1 and 2 a final one and the rest a plain
            // one, so a machine can have several initial or final states or none.
            const unsigned kind = rng() % 10;
            states.push_back(kind == 0  ? static_cast<MM_STATE*>(b.initial_state(m, name))
                             : kind < 3 ? static_cast<MM_STATE*>(b.final_state(m, name))
                                        : b.state(m, name));
        }
        std::vector<MM_TRANSITION*> arcs;
        // The + 1 lets 3 * n itself occur: n = 12 gives 0 to 36 transitions.
        const int arc_count = static_cast<int>(rng() % static_cast<unsigned>(3 * n + 1));
        for (int a = 0; a < arc_count; ++a) {
            // One draw after the other: never two in one call's arguments.
            MM_METHOD* method = methods[rng() % methods.size()];
            // C++ leaves the evaluation order of arguments open, so two draws in one call could
            // build different machines from one seed under different compilers.
            MM_STATE* to = states[rng() % states.size()];
            arcs.push_back(b.transition(states[rng() % states.size()], to, method));
        }

        CHECK_FSM_EVH check(&b.db, &b.error, nullptr);
        scramble(m, arcs, rng);
        check.check_accessibility(m);
        const OUTCOME one_pass = outcome(m, arcs);

        // Fresh marks keep the steps from starting on the result of the first run, which would
        // hide a step that does nothing.
        scramble(m, arcs, rng);
        const OUTCOME steps = steps_outcome(check, m, arcs);

        EXPECT_EQ(one_pass.forward, steps.forward);
        EXPECT_EQ(one_pass.backward, steps.backward);
        EXPECT_EQ(one_pass.conflicts, steps.conflicts);
        EXPECT_EQ(one_pass.unused, steps.unused);
    }
}

// Checking again after the machine's states have moved in its list, and
// after another machine whose transitions lead into it was checked, numbers
// the states anew: what an earlier check left in the transitions must not
// lead the check astray.
TEST(CheckOnePass, SameOutcomeWhenCheckedAgainAfterTheStatesMove) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        MODEL_BUILDER b;
        MM_OBJECT_TYPE* o = b.o_type("Order");
        MM_ROLE_FSM* m = b.fsm(o, "Life");
        MM_ROLE_FSM* other = b.fsm(o, "Other");
        // With one method for all transitions, two of them leaving the same state are enough for a
        // conflict.
        MM_METHOD* method = b.owned(o, b.event("e"));
        std::vector<MM_STATE*> states{b.initial_state(m, "start")};
        const int n = 2 + static_cast<int>(rng() % 20);
        // Every fourth state is final: n = 9 gives f4 and f8, while n up to 4 gives no final state
        // at all.
        for (int i = 1; i < n; ++i)
            states.push_back(i % 4 == 0 ? static_cast<MM_STATE*>(b.final_state(m, "f" + QString::number(i)))
                                        : b.state(m, "s" + QString::number(i)));
        std::vector<MM_STATE*> others{b.initial_state(other, "o0"), b.state(other, "o1")};
        std::vector<MM_TRANSITION*> arcs;
        for (int a = 0; a < 2 * n; ++a) {
            MM_STATE* to = states[rng() % states.size()];
            arcs.push_back(b.transition(states[rng() % states.size()], to, method));
        }
        // Four transitions lead into the machine and four out of it; being in arcs, their flags
        // are scrambled and compared too.
        for (int a = 0; a < 4; ++a) {
            MM_STATE* to = states[rng() % states.size()];
            arcs.push_back(b.transition(others[rng() % others.size()], to, method));
            MM_STATE* from = states[rng() % states.size()];
            arcs.push_back(b.transition(from, others[rng() % others.size()], method));
        }

        CHECK_FSM_EVH check(&b.db, &b.error, nullptr);
        // One handler and one model serve all four rounds, so each later round starts from what
        // the earlier checks left.
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // The other machine's states are walked through from where the
            // check of that machine left their marks, by both.
            std::vector<std::pair<bool, bool>> marks;
            for (MM_STATE* s : others) marks.emplace_back(s->forward_accessible, s->backward_accessible);
            scramble(m, arcs, rng);
            check.check_accessibility(m);
            const OUTCOME one_pass = outcome(m, arcs);
            // The check just run may have changed these marks, and both runs have to start from
            // the same ones.
            for (std::size_t i = 0; i < others.size(); ++i) {
                others[i]->set_forward_accessible(marks[i].first);
                others[i]->set_backward_accessible(marks[i].second);
            }
            EXPECT_EQ(one_pass, steps_outcome(check, m, arcs));
            check.check_accessibility(other);
            for (int moves = 0; moves < 3; ++moves) {
                MM_STATE* s = states[rng() % states.size()];
                // Taking the state out before putting it in front keeps a single entry for it
                // while other states change position. This comes after the comparison, whose
                // digits depend on the list order.
                m->state_list.remove_first(s);
                m->state_list.put_front(s);
            }
        }
    }
}

// A state with more leaving transitions than the short comparison handles.
TEST(CheckOnePass, ManyLeavingTransitions) {
    MODEL_BUILDER b;
    MM_OBJECT_TYPE* o = b.o_type("Order");
    MM_ROLE_FSM* m = b.fsm(o, "Life");
    MM_STATE* start = b.initial_state(m, "start");
    MM_STATE* end = b.final_state(m, "end");
    std::vector<MM_TRANSITION*> arcs;
    for (int e = 0; e < 20; ++e)
        arcs.push_back(b.transition(start, end, b.owned(o, b.event("e" + QString::number(e)))));
    // Index 20 repeats the method of index 3 from the same state to another target, so these two
    // are the only conflicting pair; the 19 others must have their flag set.
    arcs.push_back(b.transition(start, start, arcs[3]->method));
    CHECK_FSM_EVH check(&b.db, &b.error, nullptr);
    check.check_accessibility(m);
    for (std::size_t i = 0; i < arcs.size(); ++i) EXPECT_EQ(arcs[i]->non_determinism, i != 3 && i != 20) << i;
    EXPECT_EQ(outcome(m, arcs).forward, "11");
    EXPECT_EQ(outcome(m, arcs).backward, "11");
}

}  // namespace
