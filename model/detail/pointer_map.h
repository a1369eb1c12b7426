// Sets of pointers, and maps from them (the model offers them as
// MM_POINTER_SET and MM_POINTER_MAP, model/mm_element_sets.h): one array with
// open addressing, so that a walk allocates a handful of times however many
// elements it meets, and the cost of an entry stays the same as the walk
// grows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mm_detail {

// Tables of one array with open addressing and linear probing, in a size
// that is a power of two; the tables above the model that file entries
// under pointers use the same two steps.
namespace probing {

// A pointer's hash: its bits mixed, so that aligned addresses spread over
// the table.
inline std::uint64_t mix(const void* p) {
    auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 32;
    return key;
}

// Empties the first slot from `start` on whose entry match(slot) accepts,
// before the first empty slot; false when there is none. The entries after
// it in its run move back into the gap, so that every search still stops at
// the first empty slot and no slot is ever marked as deleted. empty(slot)
// tells an empty slot, home(slot) where the search for its entry begins.
template <class SLOT, class MATCH, class EMPTY, class HOME>
bool erase_first(std::vector<SLOT>& table, std::size_t start, MATCH&& match, EMPTY&& empty, HOME&& home) {
    if (table.empty()) return false;
    const std::size_t mask = table.size() - 1;
    std::size_t gap = start;
    while (!match(table[gap])) {
        if (empty(table[gap])) return false;
        gap = (gap + 1) & mask;
    }
    for (std::size_t next = (gap + 1) & mask; !empty(table[next]); next = (next + 1) & mask) {
        // An entry may fill the gap when its home is not in (gap, next].
        const std::size_t at = home(table[next]);
        const bool stays = gap <= next ? (gap < at && at <= next) : (gap < at || at <= next);
        if (stays) continue;
        table[gap] = std::move(table[next]);
        gap = next;
    }
    table[gap] = SLOT{};
    return true;
}

}  // namespace probing

template <class T, class V>
class POINTER_MAP {
public:
    explicit POINTER_MAP(std::size_t expected = 0) { reserve(expected); }

    std::size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }
    // The slots the table has room in.
    std::size_t capacity() const { return slots_.size(); }

    // Room for `expected` entries without growing.
    void reserve(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected + 2) capacity *= 2;
        if (capacity > slots_.size()) rehash(capacity);
    }

    // The value of p, made with V{} when p has none; the flag tells whether
    // it was made. The null pointer is never a key.
    std::pair<V*, bool> emplace(const T* p) {
        if (p == nullptr) return {nullptr, false};
        if ((used_ + 1) * 2 > slots_.size()) rehash(slots_.size() * 2);
        std::size_t i = start(p);
        while (slots_[i].key != nullptr) {
            if (slots_[i].key == p) return {&slots_[i].value, false};
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i].key = p;
        slots_[i].value = V{};
        ++used_;
        return {&slots_[i].value, true};
    }
    V& operator[](const T* p) { return *emplace(p).first; }

    // The value of p, or null when it has none.
    const V* find(const T* p) const {
        if (p == nullptr || slots_.empty()) return nullptr;
        for (std::size_t i = start(p);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].key == p) return &slots_[i].value;
            if (slots_[i].key == nullptr) return nullptr;
        }
    }
    V* find(const T* p) { return const_cast<V*>(static_cast<const POINTER_MAP*>(this)->find(p)); }
    bool contains(const T* p) const { return find(p) != nullptr; }
    // Asks the processor ahead of time for the slot where p's search begins.
    void prefetch(const T* p) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[start(p)], 1);
    }
    // The value of p, or `otherwise` when it has none.
    V value(const T* p, V otherwise = V{}) const {
        const V* v = find(p);
        return v ? *v : otherwise;
    }

    // Takes p out; false when it was not a key (see probing::erase_first).
    bool erase(const T* p) {
        if (p == nullptr || slots_.empty()) return false;
        const bool erased = probing::erase_first(
            slots_, start(p), [p](const SLOT& slot) { return slot.key == p; },
            [](const SLOT& slot) { return slot.key == nullptr; }, [this](const SLOT& slot) { return start(slot.key); });
        if (erased) --used_;
        return erased;
    }
    // Every entry goes; the room stays.
    void clear() {
        if (used_ == 0) return;
        std::fill(slots_.begin(), slots_.end(), SLOT{});
        used_ = 0;
    }

private:
    struct SLOT {
        const T* key = nullptr;
        V value{};
    };
    std::size_t start(const T* p) const { return static_cast<std::size_t>(probing::mix(p)) & (slots_.size() - 1); }
    void rehash(std::size_t capacity) {
        if (capacity < 16) capacity = 16;
        std::vector<SLOT> old = std::move(slots_);
        slots_.assign(capacity, SLOT{});
        used_ = 0;
        for (SLOT& slot : old)
            if (slot.key != nullptr) *emplace(slot.key).first = std::move(slot.value);
    }
    std::vector<SLOT> slots_;
    std::size_t used_ = 0;
};

template <class T>
class POINTER_SET {
public:
    explicit POINTER_SET(std::size_t expected = 0) : map_(expected) {}
    template <class IT>
    POINTER_SET(IT first, IT last) {
        for (; first != last; ++first) insert(*first);
    }

    // As a standard set answers: second is true when p was not a member
    // yet (null is never one).
    std::pair<const T*, bool> insert(const T* p) { return {p, map_.emplace(p).second}; }
    template <class IT>
    void insert(IT first, IT last) {
        for (; first != last; ++first) insert(*first);
    }
    bool contains(const T* p) const { return map_.contains(p); }
    std::size_t count(const T* p) const { return contains(p) ? 1 : 0; }
    std::size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    std::size_t capacity() const { return map_.capacity(); }
    void reserve(std::size_t expected) { map_.reserve(expected); }
    void clear() { map_.clear(); }

private:
    struct NOTHING {};
    POINTER_MAP<T, NOTHING> map_;
};

}  // namespace mm_detail
