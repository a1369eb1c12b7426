// What the relation walks note about the elements they meet, kept beside the
// walk: each walk has a table of its own, made with it and dropped with it,
// so that walks may run inside walks (or on other threads) and the elements
// hold nothing of any walk.
#pragma once

#include "model/detail/pointer_map.h"

#include <cstdint>

namespace mm_detail {

// What a walk may note about an object type: flags of the walk's own, and
// room for a search that numbers the object types: its index, and the
// lowest index reached, which gives way to the component found once the
// object type is finished.
struct WALK_MARKS {
    std::uint32_t flags = 0;
    int index = 0;
    int low = 0;
};

// A walk's marks of elements of class E, blank for an element it has not
// marked.
template <class E>
class WALK_MARK_TABLE {
public:
    WALK_MARKS& of(const E* e) { return map_[e]; }
    WALK_MARKS peek(const E* e) const {
        const WALK_MARKS* m = map_.find(e);
        return m != nullptr ? *m : WALK_MARKS{};
    }

private:
    // Room for the few dozen elements of a usual walk from the start.
    POINTER_MAP<E, WALK_MARKS> map_{64};
};

}  // namespace mm_detail
