/*
 * Splits the states of an index machine into groups, first by kind and then by where their
 * transitions lead. Refinement can leave equivalent states apart, so a separate step joins such
 * groups, and a last one numbers them by kind and rank. All steps work on one partition whose
 * groups and group_of must change together: states are walked through groups, but their targets
 * are compared through group_of.
 */
#include "statemachines/analysis/minimise.h"

#include <algorithm>
#include <map>
#include <unordered_map>

FSM_INDEX_PARTITION fsm_initial_partition(const FSM_INDEX_MACHINE& m) {
    FSM_INDEX_PARTITION p;
    p.groups.resize(3);
    p.group_of.assign(static_cast<std::size_t>(m.state_count), 0);
    for (int s = 0; s < m.state_count; ++s) {
        const int k = m.kind[static_cast<std::size_t>(s)];
        const int g = k == FSM_INDEX_MACHINE::initial ? 0 : k == FSM_INDEX_MACHINE::final_state ? 1 : 2;
        p.groups[static_cast<std::size_t>(g)].push_back(s);
        p.group_of[static_cast<std::size_t>(s)] = g + 1;
    }
    return p;
}

bool fsm_refine_partition(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p) {
    bool moved_any = false;
    std::vector<int> kept;
    std::vector<int> moved;
    for (std::size_t i = 0; i < p.groups.size(); ++i) {
        if (p.groups[i].empty()) continue;
        for (;;) {
            // Taken anew on each pass, because the push_back below may reallocate groups and leave
            // an older reference dangling.
            const std::vector<int>& group = p.groups[i];
            const int first = group.front();
            const int new_number = static_cast<int>(p.groups.size()) + 1;
            kept.assign(1, first);
            moved.clear();
            for (std::size_t j = 1; j < group.size(); ++j) {
                const int s = group[j];
                if (m.agrees(p.group_of, s, first)) {
                    kept.push_back(s);
                } else {
                    // Takes effect at once, so the order of states matters. With one event and
                    // ordinary states 0 to 3, where 0 leads to 3, 2 leads to 1, and 1 and 3 have
                    // no transition, 1 moves to group 4 and then 2 moves too, as 3 is still in
                    // group 3. The end is {0}, {1, 3}, {2}, although 0 and 2 are equivalent.
                    p.group_of[static_cast<std::size_t>(s)] = new_number;
                    moved.push_back(s);
                }
            }
            if (moved.empty()) break;
            moved_any = true;
            p.groups[i] = kept;
            p.groups.push_back(moved);
        }
    }
    return moved_any;
}

bool fsm_join_equivalent_groups(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p) {
    // The groups as states of their own: every state of a group agrees with
    // its first state, so the first state's transitions stand for the group.
    const std::size_t count = p.groups.size();
    // Empty groups keep -1; no lookup below meets it, as a target's group holds at least that
    // target.
    std::vector<int> block(count, -1);
    std::size_t blocks = 0;
    {
        std::map<int, int> by_kind;
        for (std::size_t g = 0; g < count; ++g) {
            if (p.groups[g].empty()) continue;
            const int k = m.kind[static_cast<std::size_t>(p.groups[g].front())];
            auto [it, added] = by_kind.emplace(k, static_cast<int>(by_kind.size()));
            block[g] = it->second;
        }
        blocks = by_kind.size();
    }
    // Blocks are split by where the groups' transitions lead until no block
    // splits (each round only splits, so an unchanged count means stable).
    std::vector<int> key;
    for (;;) {
        std::map<std::vector<int>, int> ids;
        std::vector<int> next(count, -1);
        for (std::size_t g = 0; g < count; ++g) {
            if (p.groups[g].empty()) continue;
            const int first = p.groups[g].front();
            // The old block leads the key, so groups once apart stay apart, as the stop test on
            // the count requires. For {0}, {1, 3}, {2} from the refinement example, the second
            // round gives the keys (0, 1), (1, -1), (0, 1), so {2} joins {0}.
            key.assign(1, block[g]);
            for (int e = 0; e < m.event_count; ++e) {
                const int t = m.target_of(first, e);
                key.push_back(t < 0 ? -1
                                    : block[static_cast<std::size_t>(p.group_of[static_cast<std::size_t>(t)] - 1)]);
            }
            auto [it, added] = ids.emplace(key, static_cast<int>(ids.size()));
            next[g] = it->second;
        }
        const bool stable = ids.size() == blocks;
        blocks = ids.size();
        block.swap(next);
        if (stable) break;
    }
    // The first group of each block takes the states of the block's others.
    std::vector<int> keeper(blocks, -1);
    bool joined = false;
    for (std::size_t g = 0; g < count; ++g) {
        if (p.groups[g].empty()) continue;
        int& k = keeper[static_cast<std::size_t>(block[g])];
        if (k < 0) {
            k = static_cast<int>(g);
            continue;
        }
        joined = true;
        std::vector<int>& into = p.groups[static_cast<std::size_t>(k)];
        for (int s : p.groups[g]) {
            into.push_back(s);
            p.group_of[static_cast<std::size_t>(s)] = k + 1;
        }
        p.groups[g].clear();
    }
    // Without a join the empty groups stay, so a machine with no final state keeps its empty group
    // 2.
    if (!joined) return false;
    // The groups emptied by the joining leave no gaps in the numbering.
    std::vector<std::vector<int>> kept;
    for (std::vector<int>& g : p.groups) {
        if (g.empty()) continue;
        for (int s : g) p.group_of[static_cast<std::size_t>(s)] = static_cast<int>(kept.size()) + 1;
        kept.push_back(std::move(g));
    }
    p.groups.swap(kept);
    return true;
}

void fsm_number_by_rank(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p, const std::vector<int>& rank) {
    auto rank_of = [&rank](int s) { return rank[static_cast<std::size_t>(s)]; };
    std::vector<std::vector<int>> groups;
    for (std::vector<int>& g : p.groups) {
        if (g.empty()) continue;
        std::sort(g.begin(), g.end(), [&](int a, int b) { return rank_of(a) < rank_of(b); });
        groups.push_back(std::move(g));
    }
    // Reads the lowest rank from the front, so each group must be sorted before this. The kind
    // leads: a final group of rank 9 comes before an ordinary one of rank 2.
    auto key = [&](const std::vector<int>& g) {
        return std::make_pair(m.kind[static_cast<std::size_t>(g.front())], rank_of(g.front()));
    };
    std::sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (int s : groups[g]) p.group_of[static_cast<std::size_t>(s)] = static_cast<int>(g) + 1;
    p.groups.swap(groups);
}

void fsm_complete_partition_by_passes(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p,
                                      const std::vector<int>& rank) {
    fsm_refine_partition(m, p);
    // Moves of the first refinement do not count, so a partition it completes keeps its numbers.
    // Repeating is needed because splitting a later group can break the agreement inside one
    // already passed.
    bool incomplete = false;
    while (fsm_refine_partition(m, p)) incomplete = true;
    if (fsm_join_equivalent_groups(m, p)) incomplete = true;
    if (incomplete) fsm_number_by_rank(m, p, rank);
}

FSM_INDEX_PARTITION fsm_minimal_partition(const FSM_INDEX_MACHINE& m, const std::vector<int>& rank) {
    // Refinement compares transitions, not kinds, so kinds stay apart only because they start in
    // separate groups.
    FSM_INDEX_PARTITION p = fsm_initial_partition(m);
    fsm_complete_partition(m, p, rank);
    return p;
}
