// The partitioning behind the minimisation of a state machine, on a compact
// index form of the machine, and the seam through which the minimised
// machine's states are placed in the main view.
#pragma once

#include "model/mm_elements.h"

#include <memory>
#include <vector>

// A machine in index form: states 0..n-1 in state-list order, events
// 0..k-1, and for every state and event the state that the state's first
// outgoing transition for that event leads to (-1: none).
struct FSM_INDEX_MACHINE {
    enum KIND { initial = 0, final_state = 1, ordinary = 2 };
    int state_count = 0;
    int event_count = 0;
    std::vector<int> kind;  // per state
    std::vector<int> target;  // state * event_count + event

    int target_of(int state, int event) const {
        return target[static_cast<std::size_t>(state) * static_cast<std::size_t>(event_count) +
                      static_cast<std::size_t>(event)];
    }
    // Whether state s agrees with state first on every event: both have no
    // transition for it, or theirs lead into one group of group_of.
    bool agrees(const std::vector<int>& group_of, int s, int first) const {
        for (int e = 0; e < event_count; ++e) {
            const int a = target_of(s, e);
            const int b = target_of(first, e);
            if ((a < 0) != (b < 0)) return false;
            if (a >= 0 && group_of[static_cast<std::size_t>(a)] != group_of[static_cast<std::size_t>(b)]) return false;
        }
        return true;
    }
};

// Groups of states. Group number g (from 1) is groups[g - 1]; group_of
// holds each state's group number. A group never loses its first state,
// groups keep their order and new groups are appended.
struct FSM_INDEX_PARTITION {
    std::vector<std::vector<int>> groups;
    std::vector<int> group_of;
};

// Three groups in this order: the initial states, the final states, every
// other state, each in state order (empty groups included).
FSM_INDEX_PARTITION fsm_initial_partition(const FSM_INDEX_MACHINE& m);

// One refinement over the groups from the first on, groups appended meanwhile
// included: each group in its turn is passed over until a pass moves nothing;
// a pass compares every other state of the group with its first state (their
// outgoing transitions must lead, event by event, to states of one group, or
// both have none) and moves the states that differ to one new group. Group
// numbers change as states move, and later comparisons of the same pass see
// the change. True when some state moved.
bool fsm_refine_partition(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p);

// The same refinement with the same groups, numbers and order, found through
// an index of each group's states by the groups their transitions lead to, so
// that a pass looks only at the states that can still agree with the group's
// first state, and of the two parts of a split only the smaller is moved.
// Needs every state in exactly one group (group_of to match); otherwise it
// refines as fsm_refine_partition does.
bool fsm_refine_partition_indexed(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p);

// The classes of states of one kind that accept the same continuations (no
// sequence of events tells them apart, a missing transition counting as a
// step of its own), in no particular order; found by splitting the classes
// of kinds by their predecessors, always with the smaller half.
std::vector<std::vector<int>> fsm_equivalence_classes(const FSM_INDEX_MACHINE& m);

// After refinements that move nothing more, groups whose states cannot be
// told apart by any sequence of events (and are of one kind) are joined: the
// first such group takes the states of the later ones, and the groups are
// numbered again without the emptied ones. True when groups were joined.
bool fsm_join_equivalent_groups(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p);

// Numbers the groups independently of how they were found: initial states
// first, then final states, then by the position (rank) of their earliest
// state; the states of a group in rank order.
void fsm_number_by_rank(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p, const std::vector<int>& rank);

// The complete partition: the initial partition and one refinement; when
// further refinements still move states or equivalent groups are joined,
// the refinement alone was not complete, and the groups are numbered by
// rank (rank: each state's position in the machine's state list). Two
// states end in one group exactly when they are of one kind and accept the
// same continuations.
//
// fsm_complete_partition finds the equivalence classes and runs the
// refinement once against them: when its groups are the classes, the further
// refinements would move nothing and nothing would be joined, so the groups
// stand as they are; otherwise the result is the classes numbered by rank.
// The refinement stops as soon as a group it has done with is not a class
// (the indexed refinement takes over a refinement of many passes).
// When the partition or the ranks do not allow that (a state in no group or
// in two, a group of mixed kinds, two states of one rank), it runs the
// refinements and the joining one after the other, as
// fsm_complete_partition_by_passes does.
FSM_INDEX_PARTITION fsm_minimal_partition(const FSM_INDEX_MACHINE& m, const std::vector<int>& rank);
void fsm_complete_partition(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p, const std::vector<int>& rank);
void fsm_complete_partition_by_passes(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p, const std::vector<int>& rank);

// Where one state's figure is centred.
struct FSM_STATE_PLACE {
    MM_STATE* state = nullptr;
    int x = 0;
    int y = 0;
};

// What a layout port remembers of a machine's figures; the port's own kind.
class FSM_LAYOUT_MEMO {
public:
    virtual ~FSM_LAYOUT_MEMO() = default;
};

// The main view's state-machine figures as the minimisation sees them.
class FSM_LAYOUT_PORT {
public:
    virtual ~FSM_LAYOUT_PORT() = default;
    // Centres the figures of the listed states of the machine at the points.
    virtual void place_states(MM_ROLE_FSM* fsm, const std::vector<FSM_STATE_PLACE>& places) = 0;
    // Everything needed to put the machine's figures back as they are now
    // (the same state and transition elements come back on Undo).
    virtual std::shared_ptr<FSM_LAYOUT_MEMO> save_layout(MM_ROLE_FSM* fsm) = 0;
    virtual void restore_layout(MM_ROLE_FSM* fsm, const FSM_LAYOUT_MEMO& memo) = 0;
};
