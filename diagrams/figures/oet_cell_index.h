#pragma once

#include "model/mm_element_sets.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class OET_METHOD;

// The table's index of its cells under a key (a method, or an object type and
// an event): one entry for each filing, so that a cell filed twice is found
// until its second entry leaves too. The entries lie in one array, found by
// their key's hash and the slots after it, so that filing a cell touches one
// place of memory rather than a bucket and the nodes chained to it; a large
// table is built cell by cell while a project opens.
template <class KEY>
class OET_CELL_INDEX {
public:
    std::size_t size() const { return used_; }

    void add(const KEY& key, OET_METHOD* cell) {
        if (cell == nullptr) return;
        // Filled up to three quarters: the index then holds about the memory
        // of chained nodes (a large project files a few hundred thousand
        // cells), and a search still ends within a line or two.
        if ((used_ + 1) * 4 > slots_.size() * 3) grow();
        place(SLOT{key, cell});
        ++used_;
    }

    // Calls f(cell) for each entry under the key.
    template <class F>
    void for_each(const KEY& key, F&& f) const {
        if (used_ == 0) return;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = home(key); slots_[i].cell != nullptr; i = (i + 1) & mask)
            if (slots_[i].key == key) f(slots_[i].cell);
    }

    // Takes out one entry of the cell under the key; false when there is none
    // (see mm_probing::erase_first).
    bool remove(const KEY& key, const OET_METHOD* cell) {
        if (used_ == 0 || cell == nullptr) return false;
        const bool removed = mm_probing::erase_first(
            slots_, home(key), [&](const SLOT& slot) { return slot.cell == cell && slot.key == key; },
            [](const SLOT& slot) { return slot.cell == nullptr; }, [this](const SLOT& slot) { return home(slot.key); });
        if (removed) --used_;
        return removed;
    }

    // Takes out every entry of the cell under the key.
    void remove_all(const KEY& key, const OET_METHOD* cell) {
        while (remove(key, cell)) {}
    }

    // Every entry goes, and the room with them.
    void clear() {
        slots_.clear();
        used_ = 0;
    }

private:
    struct SLOT {
        KEY key{};
        OET_METHOD* cell = nullptr;  // null in an empty slot
    };

    static std::uint64_t hash(const void* p) { return mm_probing::mix(p); }
    static std::uint64_t hash(const std::pair<const void*, const void*>& k) {
        return mm_probing::mix(k.first) * 31u ^ mm_probing::mix(k.second);
    }
    std::size_t home(const KEY& key) const { return static_cast<std::size_t>(hash(key)) & (slots_.size() - 1); }

    void place(const SLOT& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = home(slot.key);
        while (slots_[i].cell != nullptr) i = (i + 1) & mask;
        slots_[i] = slot;
    }
    void grow() {
        std::vector<SLOT> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : 2 * old.size(), SLOT{});
        for (const SLOT& slot : old)
            if (slot.cell != nullptr) place(slot);
    }

    std::vector<SLOT> slots_;
    std::size_t used_ = 0;
};
