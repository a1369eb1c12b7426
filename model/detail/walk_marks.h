// What the relation walks note about the elements they meet, kept beside the
// walk: each walk has tables of its own, made with it and dropped with it,
// so that walks may run inside walks and the elements hold nothing of any
// walk.
//
// A table is an array at the elements' dense indexes (MM_ELEMENT::
// dense_index), which their model database hands out from 0 per family of
// kinds: a note is found without hashing, and the array grows to the highest
// index the walk notes, not to the size of the model; its first notes lie
// in the table itself. An element that no database took has no index; its
// notes go to a table keyed by its address, made only when one is needed.
#pragma once

#include "model/detail/pointer_map.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

// A walk's notes of kind MARK about elements of class E (all of one family
// of kinds), blank for an element it has not noted.
template <class E, class MARK = WALK_MARKS>
class WALK_MARK_TABLE {
public:
    WALK_MARK_TABLE() = default;
    WALK_MARK_TABLE(const WALK_MARK_TABLE&) = delete;
    WALK_MARK_TABLE& operator=(const WALK_MARK_TABLE&) = delete;

    MARK& of(const E* e) {
        const int i = e->dense_index();
        if (i < 0) return loose()[e];
        const auto at = static_cast<std::size_t>(i);
        if (at >= size_) grow(at);
        return data_[at];
    }
    MARK peek(const E* e) const {
        if (e == nullptr) return MARK{};
        const int i = e->dense_index();
        if (i < 0) {
            const MARK* m = loose_ ? loose_->find(e) : nullptr;
            return m != nullptr ? *m : MARK{};
        }
        const auto at = static_cast<std::size_t>(i);
        return at < size_ ? data_[at] : MARK{};
    }

private:
    // The first notes of a walk (the few dozen elements of a usual one) go
    // to room inside the table, which costs no allocation: as many notes as fit
    // in a kilobyte.
    static constexpr std::size_t inline_count = std::max<std::size_t>(1024 / sizeof(MARK), 1);
    void grow(std::size_t at) {
        std::vector<MARK> more(std::max(at + 1, 2 * size_));
        std::copy(data_, data_ + size_, more.begin());
        heap_ = std::move(more);
        data_ = heap_.data();
        size_ = heap_.size();
    }
    POINTER_MAP<E, MARK>& loose() {
        if (!loose_) loose_ = std::make_unique<POINTER_MAP<E, MARK>>();
        return *loose_;
    }
    MARK inline_[inline_count]{};
    MARK* data_ = inline_;
    std::size_t size_ = inline_count;
    std::vector<MARK> heap_;
    std::unique_ptr<POINTER_MAP<E, MARK>> loose_;
};

// A walk's set of elements of class E (all of one family of kinds).
template <class E>
class WALK_SET {
public:
    // True when e was not a member yet; null is never one.
    bool insert(const E* e) {
        if (e == nullptr) return false;
        std::uint8_t& m = marks_.of(e);
        if (m != 0) return false;
        m = 1;
        return true;
    }
    bool contains(const E* e) const { return marks_.peek(e) != 0; }

private:
    WALK_MARK_TABLE<E, std::uint8_t> marks_;
};

}  // namespace mm_detail
