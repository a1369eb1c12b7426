// A number for each of a known set of elements, found by the element's
// object number (internal_id, unique in the run). Elements made together
// have neighbouring object numbers, so the numbers usually sit in a plain
// array over their range; a set spread too widely uses a hash map instead.
// Either way nothing is allocated per element.
#pragma once

#include "model/mm_elements.h"
#include "model/mm_element_sets.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

template <class E>
class ELEMENT_MARKS {
public:
    ELEMENT_MARKS() = default;
    // Room for marks on these elements (nulls skipped); every mark is 0.
    template <class RANGE>
    explicit ELEMENT_MARKS(const RANGE& elements) {
        int low = INT_MAX;
        int high = INT_MIN;
        std::size_t count = 0;
        for (const E* e : elements) {
            if (!e) continue;
            low = std::min(low, e->internal_id);
            high = std::max(high, e->internal_id);
            ++count;
        }
        make_room(low, high, count);
    }
    // Room for marks on count elements whose object numbers lie in
    // low..high.
    ELEMENT_MARKS(int low, int high, std::size_t count) { make_room(low, high, count); }

    // The mark of e; 0 for an element outside the set.
    [[gnu::always_inline]] int get(const E* e) const {
        if (!e) return 0;
        if (spread_) return sparse_get(e);
        const long long i = static_cast<long long>(e->internal_id) - low_;
        return i >= 0 && i < static_cast<long long>(dense_.size()) ? dense_[static_cast<std::size_t>(i)] : 0;
    }
    // Sets the mark of an element of the set.
    void set(const E* e, int value) {
        if (!e) return;
        if (spread_) {
            sparse_[e] = value;
            return;
        }
        const long long i = static_cast<long long>(e->internal_id) - low_;
        if (i >= 0 && i < static_cast<long long>(dense_.size())) dense_[static_cast<std::size_t>(i)] = value;
    }

private:
    // Kept out of line, so that the plain array's look-up stays small
    // enough to be inlined where marks are read.
    [[gnu::noinline]] int sparse_get(const E* e) const {
        const int* v = sparse_.find(e);
        return v ? *v : 0;
    }
    void make_room(int low, int high, std::size_t count) {
        if (count == 0 || low > high) return;
        const long long span = static_cast<long long>(high) - low + 1;
        if (span <= 4 * static_cast<long long>(count) + 64) {
            low_ = low;
            dense_.assign(static_cast<std::size_t>(span), 0);
        } else {
            sparse_.reserve(count);
            spread_ = true;
        }
    }

    int low_ = 0;
    std::vector<int> dense_;
    bool spread_ = false;
    MM_POINTER_MAP<E, int> sparse_;
};
