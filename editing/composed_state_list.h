// The list of composed states that the calculation of a state machine builds
// while it combines two machines.
#pragma once

#include "model/linked_list_mm.h"
#include "model/mm_elements.h"

// Two composed states are the same pair when both their first and their
// second states are the same state objects.
class COMPOSED_STATE_LIST : public LINKED_LIST_MM<COMPOSED_STATE> {
public:
    // Whether the list holds the pair of the given composed state, searched
    // from the start; the cursor is left on the first match, or after the
    // end when there is none.
    bool has_state_pair(const COMPOSED_STATE* pair) {
        start();
        while (!after() && !same_pair(item(), pair)) forth();
        return !after();
    }
    // The position (from 1) of the first composed state with that pair, or 0
    // when there is none. The cursor stays where it is.
    int index_of_state_pair(const COMPOSED_STATE* pair) const {
        for (int i = 1; i <= count(); ++i)
            if (same_pair(i_th(i), pair)) return i;
        return 0;
    }

private:
    static bool same_pair(const COMPOSED_STATE* a, const COMPOSED_STATE* b) {
        return a && b && a->first_state == b->first_state && a->second_state == b->second_state;
    }
};
