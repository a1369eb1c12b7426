// Marks that the relation walks leave in the elements they meet, in place of
// sets and maps beside the walk.
//
// Each walk that marks draws a fresh number (MM_WALK_STAMP); an element's
// marks belong to the walk whose number it holds, and count as blank for any
// other walk, so nothing is ever cleared. A walk reads an element's marks
// next to the relation lists it reads anyway, and a walk of any size touches
// no memory besides the elements and its stack.
//
// Only one walk at a time may mark: a walk that starts while another holds
// the marks (a walk inside a walk, or one on another thread) is refused the
// stamp and keeps its own maps instead (MM_WALK_MAP_MARKS). Both kinds give
// the same answers; the walks are written once for either.
#pragma once

#include "model/mm_pointer_set.h"

#include <atomic>
#include <cstdint>

// What a walk may note about an object type.
// Sixteen bytes, so that they share a cache line with the list beside them.
struct MM_WALK_MARKS {
    std::uint32_t stamp = 0;  // the walk these marks belong to
    std::uint32_t flags = 0;
    // Room for a search that numbers the object types: its index, and the
    // lowest index reached, which gives way to the component found once the
    // object type is finished.
    int index = 0;
    int low = 0;
};

// The right to mark, held for the life of one walk.
class MM_WALK_STAMP {
public:
    MM_WALK_STAMP() {
        bool expected = false;
        held_ = busy().compare_exchange_strong(expected, true, std::memory_order_acquire);
        if (!held_) return;
        if (last() == UINT32_MAX) {
            // Every number has been drawn; a number again would make old
            // marks look new, so from now on the walks keep maps.
            busy().store(false, std::memory_order_release);
            held_ = false;
            return;
        }
        number_ = ++last();
    }
    ~MM_WALK_STAMP() {
        if (held_) busy().store(false, std::memory_order_release);
    }
    MM_WALK_STAMP(const MM_WALK_STAMP&) = delete;
    MM_WALK_STAMP& operator=(const MM_WALK_STAMP&) = delete;

    // False when another walk holds the marks: this one must not mark.
    bool held() const { return held_; }
    std::uint32_t number() const { return number_; }

    // Marks a single-flag element (one whose mark is its stamp alone): true
    // the first time this walk meets it.
    bool first_visit(std::uint32_t& mark) const {
        if (mark == number_) return false;
        mark = number_;
        return true;
    }

private:
    static std::atomic<bool>& busy() {
        static std::atomic<bool> flag{false};
        return flag;
    }
    static std::uint32_t& last() {
        static std::uint32_t n = 0;
        return n;
    }
    bool held_ = false;
    std::uint32_t number_ = 0;
};

// The marks of a walk that holds the stamp: in the elements themselves. E is
// the element class, whose `walk_marks` field holds them.
template <class E>
class MM_WALK_STAMPED_MARKS {
public:
    explicit MM_WALK_STAMPED_MARKS(const MM_WALK_STAMP& stamp) : number_(stamp.number()) {}
    MM_WALK_MARKS& of(const E* e) {
        MM_WALK_MARKS& m = e->walk_marks;
        if (m.stamp != number_) m = MM_WALK_MARKS{number_};
        return m;
    }
    // The marks, or blank ones when the walk has not met e.
    MM_WALK_MARKS peek(const E* e) const {
        const MM_WALK_MARKS& m = e->walk_marks;
        return m.stamp == number_ ? m : MM_WALK_MARKS{};
    }

private:
    std::uint32_t number_;
};

// The marks of a walk refused the stamp: in a map of its own.
template <class E>
class MM_WALK_MAP_MARKS {
public:
    MM_WALK_MARKS& of(const E* e) { return map_[e]; }
    MM_WALK_MARKS peek(const E* e) const {
        const MM_WALK_MARKS* m = map_.find(e);
        return m != nullptr ? *m : MM_WALK_MARKS{};
    }

private:
    MM_POINTER_MAP<E, MM_WALK_MARKS> map_;
};
