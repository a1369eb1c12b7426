// The indexed refinement and the complete partition against the plain
// pass-by-pass forms, on seeded random machines in index form.
#include "statemachines/analysis/minimise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

struct RANDOM_INDEX_MACHINE {
    FSM_INDEX_MACHINE m;
    std::vector<int> rank;
};

// Machines of 1 to 40 states in a few shapes: plain random ones, and ones
// whose states come in copies that behave alike (so many states are
// equivalent and the passes' order matters). A tail of states is never led
// to (unreachable) and a block of ordinary states only leads among itself
// (dead). Kinds are spread over the index order; ranks are shuffled.
RANDOM_INDEX_MACHINE random_index_machine(unsigned seed) {
    std::mt19937 rng(seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    RANDOM_INDEX_MACHINE r;
    FSM_INDEX_MACHINE& m = r.m;
    const int shape = below(3);
    const int base = 1 + below(14);
    const int copies = shape == 0 ? 1 : 2 + below(2);
    const int dead = below(4);
    const int unreachable = below(3);
    const int live = base * copies;
    m.state_count = live + dead + unreachable;
    m.event_count = 1 + below(4);
    const int chance = 30 + below(65);
    // Kinds and transitions of the base machine; copy c of base state b is
    // state c * base + b and leads to some copy of the same base target.
    std::vector<int> base_kind(static_cast<std::size_t>(base));
    for (int& k : base_kind)
        k = below(10) < 2   ? FSM_INDEX_MACHINE::initial
            : below(10) < 3 ? FSM_INDEX_MACHINE::final_state
                            : FSM_INDEX_MACHINE::ordinary;
    std::vector<int> base_target(static_cast<std::size_t>(base * m.event_count), -1);
    for (int& t : base_target)
        if (below(100) < chance) t = below(base + (dead > 0 ? 1 : 0));  // base: into the dead block
    m.kind.assign(static_cast<std::size_t>(m.state_count), FSM_INDEX_MACHINE::ordinary);
    m.target.assign(static_cast<std::size_t>(m.state_count * m.event_count), -1);
    for (int s = 0; s < live; ++s) {
        const int b = s % base;
        m.kind[static_cast<std::size_t>(s)] = base_kind[static_cast<std::size_t>(b)];
        for (int e = 0; e < m.event_count; ++e) {
            const int t = base_target[static_cast<std::size_t>(b * m.event_count + e)];
            int& slot = m.target[static_cast<std::size_t>(s * m.event_count + e)];
            if (t < 0) continue;
            if (shape == 2 && below(4) == 0)
                slot = below(live);  // now and then a copy strays
            else
                slot = t == base ? live + below(dead) : below(copies) * base + t;
        }
    }
    for (int s = live; s < m.state_count; ++s) {
        const bool is_dead = s < live + dead;
        if (!is_dead)
            m.kind[static_cast<std::size_t>(s)] =
                below(2) ? FSM_INDEX_MACHINE::final_state : FSM_INDEX_MACHINE::ordinary;
        for (int e = 0; e < m.event_count; ++e)
            if (below(100) < chance)
                m.target[static_cast<std::size_t>(s * m.event_count + e)] =
                    is_dead ? live + below(dead) : below(m.state_count);
    }
    r.rank.resize(static_cast<std::size_t>(m.state_count));
    std::iota(r.rank.begin(), r.rank.end(), 0);
    if (seed % 4 != 0) std::shuffle(r.rank.begin(), r.rank.end(), rng);
    return r;
}

// A partition into groups of one kind each, states shuffled within and
// across groups, the groups in random order with an empty one among them.
FSM_INDEX_PARTITION random_partition(const FSM_INDEX_MACHINE& m, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<int> states(static_cast<std::size_t>(m.state_count));
    std::iota(states.begin(), states.end(), 0);
    std::shuffle(states.begin(), states.end(), rng);
    FSM_INDEX_PARTITION p;
    p.groups.resize(4);
    for (int s : states) {
        const int k = m.kind[static_cast<std::size_t>(s)];
        p.groups[static_cast<std::size_t>(k == FSM_INDEX_MACHINE::ordinary ? 2 + static_cast<int>(rng() % 2) : k)]
            .push_back(s);
    }
    p.groups.emplace_back();
    std::shuffle(p.groups.begin(), p.groups.end(), rng);
    p.group_of.assign(static_cast<std::size_t>(m.state_count), 0);
    for (std::size_t g = 0; g < p.groups.size(); ++g)
        for (int s : p.groups[g]) p.group_of[static_cast<std::size_t>(s)] = static_cast<int>(g) + 1;
    return p;
}

void expect_same(const FSM_INDEX_PARTITION& a, const FSM_INDEX_PARTITION& b, unsigned seed, const char* what) {
    EXPECT_EQ(a.groups, b.groups) << what << " seed " << seed;
    EXPECT_EQ(a.group_of, b.group_of) << what << " seed " << seed;
}

TEST(MinimisePartition, IndexedRefinementAndCompletePartitionMatchThePlainPasses) {
    int refinement_was_complete = 0;
    int renumbered = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const RANDOM_INDEX_MACHINE r = random_index_machine(seed);
        const FSM_INDEX_MACHINE& m = r.m;

        for (const FSM_INDEX_PARTITION& start : {fsm_initial_partition(m), random_partition(m, seed)}) {
            FSM_INDEX_PARTITION plain = start;
            FSM_INDEX_PARTITION indexed = start;
            EXPECT_EQ(fsm_refine_partition(m, plain), fsm_refine_partition_indexed(m, indexed)) << seed;
            expect_same(plain, indexed, seed, "refinement");

            FSM_INDEX_PARTITION by_passes = start;
            FSM_INDEX_PARTITION complete = start;
            fsm_complete_partition_by_passes(m, by_passes, r.rank);
            fsm_complete_partition(m, complete, r.rank);
            expect_same(by_passes, complete, seed, "complete partition");
            if (complete.groups == plain.groups)
                ++refinement_was_complete;
            else
                ++renumbered;
        }
    }
    // Both outcomes are well represented.
    EXPECT_GT(refinement_was_complete, 100);
    EXPECT_GT(renumbered, 100);
}

// Long chains need a pass of the refinement for every state: the complete
// partition then leaves the single passes for the indexed refinement, and
// still matches the passes. A chain in two copies (every state has an
// equivalent one) is complete only once the copies are joined.
TEST(MinimisePartition, LongChainsMatchThePlainPasses) {
    for (const int length : {30, 150})
        for (const int copies : {1, 2})
            for (const unsigned seed : {1u, 2u}) {
                // State c * length + i is copy c of chain state i: the
                // initial state 0, then ordinary states, the last one final.
                FSM_INDEX_MACHINE m;
                m.state_count = length * copies;
                m.event_count = 2;
                m.target.assign(static_cast<std::size_t>(m.state_count * m.event_count), -1);
                std::mt19937 rng(seed);
                for (int c = 0; c < copies; ++c)
                    for (int i = 0; i < length; ++i) {
                        const int s = c * length + i;
                        m.kind.push_back(i == 0            ? FSM_INDEX_MACHINE::initial
                                         : i == length - 1 ? FSM_INDEX_MACHINE::final_state
                                                           : FSM_INDEX_MACHINE::ordinary);
                        if (i + 1 < length)
                            m.target[static_cast<std::size_t>(s * m.event_count + static_cast<int>(seed % 2))] =
                                static_cast<int>(rng() % static_cast<unsigned>(copies)) * length + i + 1;
                    }
                std::vector<int> rank(static_cast<std::size_t>(m.state_count));
                std::iota(rank.begin(), rank.end(), 0);
                std::shuffle(rank.begin(), rank.end(), rng);
                FSM_INDEX_PARTITION by_passes = fsm_initial_partition(m);
                FSM_INDEX_PARTITION complete = by_passes;
                fsm_complete_partition_by_passes(m, by_passes, rank);
                fsm_complete_partition(m, complete, rank);
                expect_same(by_passes, complete, seed, "long chain");
                EXPECT_EQ(complete.groups.size(), static_cast<std::size_t>(length)) << length << " " << copies;
            }
}

// The classes against brute force: two states share a class exactly when
// they are of one kind and agree, step by step, on every sequence of events
// up to the number of states (a missing transition ends in a stuck state).
TEST(MinimisePartition, EquivalenceClassesMatchBruteForce) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const FSM_INDEX_MACHINE m = random_index_machine(seed).m;
        const int n = m.state_count;
        // Distinguishable pairs by the classic table filling; -1 is the stuck state.
        auto id = [n](int s) { return s < 0 ? n : s; };
        std::vector<std::vector<char>> apart(static_cast<std::size_t>(n + 1),
                                             std::vector<char>(static_cast<std::size_t>(n + 1), 0));
        auto kind = [&m](int s) { return s < 0 ? -1 : m.kind[static_cast<std::size_t>(s)]; };
        for (int a = -1; a < n; ++a)
            for (int b = -1; b < n; ++b)
                apart[static_cast<std::size_t>(id(a))][static_cast<std::size_t>(id(b))] = kind(a) != kind(b);
        for (bool grown = true; grown;) {
            grown = false;
            for (int a = -1; a < n; ++a)
                for (int b = -1; b < n; ++b) {
                    char& cell = apart[static_cast<std::size_t>(id(a))][static_cast<std::size_t>(id(b))];
                    if (cell) continue;
                    for (int e = 0; e < m.event_count && !cell; ++e) {
                        const int x = a < 0 ? -1 : m.target_of(a, e);
                        const int y = b < 0 ? -1 : m.target_of(b, e);
                        if (apart[static_cast<std::size_t>(id(x))][static_cast<std::size_t>(id(y))]) cell = grown = 1;
                    }
                }
        }
        std::vector<int> class_of(static_cast<std::size_t>(n), -1);
        const std::vector<std::vector<int>> classes = fsm_equivalence_classes(m);
        for (std::size_t c = 0; c < classes.size(); ++c)
            for (int s : classes[c]) {
                EXPECT_EQ(class_of[static_cast<std::size_t>(s)], -1) << seed;
                class_of[static_cast<std::size_t>(s)] = static_cast<int>(c);
            }
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                EXPECT_EQ(class_of[static_cast<std::size_t>(a)] == class_of[static_cast<std::size_t>(b)],
                          !apart[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)])
                    << seed << " " << a << " " << b;
    }
}

}  // namespace
