#include "tests/statemachines/fsm_analysis_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct MINIMISE_CASE {
    const char* what;
    const char* states;
    const char* arcs;
    const char* result_states;
    const char* result_arcs;
    const char* grid;  // centres in state-list order
};
void PrintTo(const MINIMISE_CASE& c, std::ostream* os) { *os << c.what; }

QString grid_text(const std::vector<FSM_STATE_PLACE>& places) {
    QStringList out;
    for (const FSM_STATE_PLACE& p : places)
        out << p.state->name() + QLatin1Char('@') + QString::number(p.x) + QLatin1Char(',') + QString::number(p.y);
    return out.join(QLatin1Char(' '));
}

class Minimise : public ::testing::TestWithParam<MINIMISE_CASE> {};

TEST_P(Minimise, NamesTransitionsAndGrid) {
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = f.build("Life", GetParam().states, GetParam().arcs);
    f.fsm_evh->minimize_fsm(m);
    EXPECT_TRUE(f.dialogs.errors.empty());
    EXPECT_EQ(states_text(m), GetParam().result_states);
    EXPECT_EQ(arcs_text(m), GetParam().result_arcs);
    ASSERT_EQ(f.layout.placed.size(), 1u);
    EXPECT_EQ(grid_text(f.layout.placed.front()), GetParam().grid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Minimise,
    ::testing::Values(MINIMISE_CASE{"two agreeing states merge", "I:I A B F:F", "I-e0>A A-e1>F A-e2>B B-e1>F B-e2>B",
                                    "I:S1 F:S2 S3", "S1-e0>S3 S3-e1>S2 S3-e2>S3", "S1@100,100 S2@500,100 S3@300,100"},
                      MINIMISE_CASE{"a differing state goes to group 4", "I:I A B F:F",
                                    "I-e0>A A-e1>F A-e2>B B-e1>B B-e2>F", "I:S1 F:S2 S3 S4",
                                    "S1-e0>S3 S3-e1>S2 S3-e2>S4 S4-e1>S4 S4-e2>S2",
                                    "S1@100,100 S2@500,100 S3@300,100 S4@300,300"},
                      MINIMISE_CASE{"a missing event splits", "I:I A B F:F", "I-e0>A I-e3>B A-e1>F A-e2>F B-e1>F",
                                    "I:S1 F:S2 S3 S4", "S1-e0>S3 S1-e3>S4 S3-e1>S2 S3-e2>S2 S4-e1>S2",
                                    "S1@100,100 S2@500,100 S3@300,100 S4@300,300"},
                      MINIMISE_CASE{"three ordinary states on two columns", "I:I A B C F:F", "I-a>A A-a>B B-a>C C-a>F",
                                    "I:S1 F:S2 S3 S4 S5", "S1-a>S3 S3-a>S5 S4-a>S2 S5-a>S4",
                                    "S1@100,100 S2@700,100 S3@300,100 S4@500,100 S5@300,300"},
                      MINIMISE_CASE{"unreachable and dead states go first", "I:I A U D B F:F",
                                    "I-e0>A A-e1>F A-e2>B B-e1>F B-e2>B U-e1>F A-e3>D D-e1>D", "I:S1 F:S2 S3",
                                    "S1-e0>S3 S3-e1>S2 S3-e2>S3", "S1@100,100 S2@500,100 S3@300,100"},
                      // The one refinement leaves A and B together; only a later split
                      // of C and D tells them apart. The groups are then numbered in the
                      // order of their states.
                      MINIMISE_CASE{"an earlier group is split by a later one", "I:I A B C D F:F",
                                    "I-a>A I-b>B A-x>C B-x>D C-y>F D-z>F", "I:S1 F:S2 S3 S4 S5 S6",
                                    "S1-a>S3 S1-b>S4 S3-x>S5 S4-x>S6 S5-y>S2 S6-z>S2",
                                    "S1@100,100 S2@700,100 S3@300,100 S4@500,100 S5@300,300 S6@500,300"},
                      // S is compared while its target T and the first state's target U
                      // (equivalent) stand in different groups for a moment.
                      MINIMISE_CASE{"states kept apart by a passing split are joined", "I:I P T S U F:F",
                                    "I-a>P I-b>S P-x>U S-x>T T-y>F U-y>F", "I:S1 F:S2 S3 S4",
                                    "S1-a>S3 S1-b>S3 S3-x>S4 S4-y>S2", "S1@100,100 S2@500,100 S3@300,100 S4@300,300"}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.what);
        n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return n.toStdString();
    });

TEST(MinimiseGrid, OneOrdinaryStateWithTwoFinals) {
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = f.build("Life", "I:I A F:F F:G", "");
    EXPECT_EQ(grid_text(CHECK_FSM_EVH::grid_places(m)), "I@100,100 A@300,100 F@500,100 G@500,300");
}

// Copies of transitions between old states (their groups are what counts)
// and the transitions they give between the new states.
TEST(MinimiseTransitions, OnePerFromStateEventAndToState) {
    struct CASE {
        std::vector<std::pair<int, int>> copies;  // from group, to group, all with event e
        QString expected;
    };
    const std::vector<CASE> cases = {
        {{{3, 2}, {3, 2}}, "S3-e>S2"},
        {{{3, 2}, {3, 4}}, "S3-e>S2 S3-e>S4"},
        {{{3, 2}, {3, 4}, {3, 4}}, "S3-e>S2 S3-e>S4"},
    };
    for (const CASE& c : cases) {
        FSM_FIXTURE f;
        MM_ROLE_FSM* m = f.build("Life", "I:S1 F:S2 S3 S4", "");
        std::vector<FSM_TRANSITION_COPY> copies;
        MM_ROLE_FSM* old = f.machine("Old");
        auto old_state = [&](int group) {
            MM_STATE* s = f.state(old, 'S', "o" + QString::number(copies.size()) + "_" + QString::number(group));
            s->set_groupid(group);
            return s;
        };
        f.state(old, 'I', "oi");
        for (const auto& [from, to] : c.copies) copies.push_back({old_state(from), old_state(to), f.method("e")});
        f.fsm_evh->check_fsm_evh->add_minimized_transitions(m, copies);
        EXPECT_EQ(arcs_text(m), c.expected);
    }
}

// Two merged states whose transitions for one event carry different methods
// (one owned, one acquired from a dependent): the new state keeps a
// transition for each method; Undo brings the machine back exactly.
TEST(MinimiseTransitions, OnePerMethodWhenMergedStatesDiffer) {
    FSM_FIXTURE f;
    MM_METHOD* owned = f.method("e");
    f.create().add_o_type(0, QStringLiteral("Line"));
    auto* line = mm_as<MM_OBJECT_TYPE>(f.create().last_object);
    MM_METHOD* lines_e = f.create().add_owned_method(0, 'M', owned->for_event(), line);
    f.create().create_dependency(0, f.o_type, line, 2, QStringLiteral("has"));
    auto* has = mm_as<MM_DEPENDENCY>(f.create().last_object);
    MM_METHOD* acquired = f.create().add_acquired_method(0, lines_e, has, 'M');
    ASSERT_NE(acquired, nullptr);
    ASSERT_EQ(acquired->for_event(), owned->for_event());

    MM_ROLE_FSM* m = f.build("Life", "I:I A B C F:F", "I-p>A I-q>B I-r>C A-e>F C-y>F");
    const auto state = [&](const QString& name) {
        for (MM_STATE* s : m->state_list)
            if (s->name() == name) return s;
        return static_cast<MM_STATE*>(nullptr);
    };
    f.create().add_transition(0, state("B"), state("F"), acquired);
    const QString before = exact_text(m);

    f.fsm_evh->minimize_fsm(m);
    EXPECT_TRUE(f.dialogs.errors.empty());
    EXPECT_EQ(states_text(m), "I:S1 F:S2 S3 S4");
    EXPECT_EQ(arcs_text(m), "S1-p>S3 S1-q>S3 S1-r>S4 S3-e>S2 S3-e>S2 S4-y>S2");
    std::vector<MM_METHOD*> carried;
    for (MM_TRANSITION* t : state("S3")->transition_list)
        if (t->from_state == state("S3")) carried.push_back(t->method);
    EXPECT_EQ(carried, (std::vector<MM_METHOD*>{owned, acquired}));

    f.window.undo(f.db.get());
    EXPECT_EQ(exact_text(m), before);
}

// ---------------------------------------------------------------------------
// Property test over random deterministic machines.

// The machine as it stood: states in list order, transitions by event name.
struct SNAPSHOT {
    int start = -1;
    std::vector<bool> final_state;
    std::vector<bool> initial;
    std::vector<std::map<QString, int>> next;

    explicit SNAPSHOT(const MM_ROLE_FSM* m) {
        std::map<const MM_STATE*, int> index;
        for (MM_STATE* s : m->state_list) {
            index[s] = static_cast<int>(index.size());
            final_state.push_back(mm_as<MM_FINAL_STATE>(s) != nullptr);
            initial.push_back(mm_as<MM_INITIAL_STATE>(s) != nullptr);
            if (initial.back()) start = index[s];
        }
        next.resize(index.size());
        for (MM_STATE* s : m->state_list)
            for (MM_TRANSITION* t : s->transition_list)
                if (t->from_state == s)
                    next[static_cast<std::size_t>(index[s])][t->method->for_event()->name()] = index[t->to_state];
        // States that reach no final state accept nothing: the walks treat
        // them as stuck.
        live = final_state;
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t x = 0; x < next.size(); ++x)
                for (const auto& [e, y] : next[x])
                    if (!live[x] && live[static_cast<std::size_t>(y)]) live[x] = grown = true;
        }
    }
    std::vector<bool> live;
    int size() const { return static_cast<int>(final_state.size()); }
};

// Calls back with the acceptance by a and b of every sequence of up to
// length events over the alphabet, from states p and q; sequences on which
// both machines are stuck are cut off. False at the first difference.
bool same_acceptance(const SNAPSHOT& a, int p, const SNAPSHOT& b, int q, const QStringList& alphabet, int length) {
    const bool accept_a = p >= 0 && a.final_state[static_cast<std::size_t>(p)];
    const bool accept_b = q >= 0 && b.final_state[static_cast<std::size_t>(q)];
    if (accept_a != accept_b) return false;
    if (length == 0 || (p < 0 && q < 0)) return true;
    for (const QString& e : alphabet) {
        auto step = [&e](const SNAPSHOT& s, int x) {
            if (x < 0) return -1;
            auto it = s.next[static_cast<std::size_t>(x)].find(e);
            if (it == s.next[static_cast<std::size_t>(x)].end()) return -1;
            return s.live[static_cast<std::size_t>(it->second)] ? it->second : -1;
        };
        if (!same_acceptance(a, step(a, p), b, step(b, q), alphabet, length - 1)) return false;
    }
    return true;
}

struct RANDOM_MACHINE {
    FSM_FIXTURE& f;
    MM_ROLE_FSM* m;
    QStringList alphabet;

    RANDOM_MACHINE(FSM_FIXTURE& fixture, unsigned seed) : f(fixture) {
        std::mt19937 rng(seed);
        auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int ordinary = 2 + below(5);
        const int finals = 1 + below(2);
        const int events = 2 + below(2);
        for (int e = 0; e < events; ++e) alphabet << "e" + QString::number(e);
        m = f.machine("Life");
        std::vector<MM_STATE*> states{f.state(m, 'I', "I")};
        for (int k = 0; k < ordinary; ++k) states.push_back(f.state(m, 'S', "A" + QString::number(k)));
        for (int k = 0; k < finals; ++k) states.push_back(f.state(m, 'F', "F" + QString::number(k)));
        // Initial and ordinary states get at most one transition per event;
        // the initial state leads to ordinary states only.
        for (int k = 0; k <= ordinary; ++k) {
            for (const QString& e : alphabet) {
                if (below(100) >= 55) continue;
                const int to = k == 0 ? 1 + below(ordinary) : 1 + below(ordinary + finals);
                f.arc(states[static_cast<std::size_t>(k)], states[static_cast<std::size_t>(to)], e);
            }
        }
    }
};

TEST(MinimiseProperty, RandomMachinesKeepTheirLanguageAndEndMinimal) {
    int minimised = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        FSM_FIXTURE f(seed % 2 == 0);
        RANDOM_MACHINE r(f, seed);
        MM_ROLE_FSM* m = r.m;
        const SNAPSHOT before(m);
        const QString model_before = structure_dump(*f.db);
        const QString exact_before = exact_text(m);
        const int entries = f.history().count();
        f.fsm_evh->minimize_fsm(m);
        if (!f.dialogs.errors.empty()) {
            // Refused: nothing changed and nothing was recorded.
            EXPECT_EQ(structure_dump(*f.db), model_before) << seed;
            EXPECT_EQ(f.history().count(), entries) << seed;
            continue;
        }
        ++minimised;
        const SNAPSHOT after(m);
        const int cover = before.size() + after.size();
        EXPECT_TRUE(same_acceptance(before, before.start, after, after.start, r.alphabet, cover)) << seed;
        // No two states of one kind accept the same continuations.
        for (int p = 0; p < after.size(); ++p)
            for (int q = p + 1; q < after.size(); ++q)
                if (after.final_state[p] == after.final_state[q] && after.initial[p] == after.initial[q])
                    EXPECT_FALSE(same_acceptance(after, p, after, q, r.alphabet, 2 * after.size()))
                        << seed << " " << states_text(m).toStdString();
        // Every state is reachable and reaches a final state.
        f.fsm_evh->check_fsm(m);
        for (MM_STATE* s : m->state_list) EXPECT_TRUE(s->forward_accessible && s->backward_accessible) << seed;

        // One history entry; Undo restores the machine exactly, Redo the
        // minimised one.
        EXPECT_EQ(f.history().count(), entries + 1) << seed;
        const QString states_after = states_text(m);
        const QString arcs_after = arcs_text(m);
        f.window.undo(f.db.get());
        EXPECT_EQ(structure_dump(*f.db), model_before) << seed;
        EXPECT_EQ(exact_text(m), exact_before) << seed;
        f.window.redo(f.db.get());
        EXPECT_EQ(states_text(m), states_after) << seed;
        EXPECT_EQ(arcs_text(m), arcs_after) << seed;

        // A second minimisation changes nothing.
        f.fsm_evh->minimize_fsm(m);
        EXPECT_EQ(states_text(m), states_after) << seed;
        EXPECT_EQ(arcs_text(m), arcs_after) << seed;
    }
    EXPECT_GT(minimised, 25);
}

}  // namespace
