// The index of a long figure list against the list itself: through seeded
// random insertions and removals anywhere, with entries that stand more than
// once and keys shared by several entries, every place, every entry at a
// place and the first and last entry under each key are those a walk of the
// list finds.
#include "diagrams/figures/figure_order.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct ITEM {
    int key = 0;
};

// Files each item under its key.
struct KEY_OF_ITEM {
    FIGURE_ID_INDEX by_key;
    std::vector<int> filed;  // by node
    void file(ITEM* item, FIGURE_ORDER::NODE n) {
        if (filed.size() <= n) filed.resize(n + 1);
        filed[n] = item->key;
        by_key.file(item->key, n);
    }
    void unfile(FIGURE_ORDER::NODE n) { by_key.unfile(filed[n], n); }
    void clear() {}
};

}  // namespace

TEST(FigureOrder, PlacesAndKeysAnswerAsAWalkOfTheList) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<ITEM> items(40);
        for (std::size_t i = 0; i < items.size(); ++i) items[i].key = int(i % 13);
        FIGURE_LIST_INDEX<ITEM, KEY_OF_ITEM> index;
        std::vector<ITEM*> list;
        for (int step = 0; step < 3000; ++step) {
            const bool insert = list.empty() || random() % 5 < (list.size() < 60 ? 3u : 2u);
            if (insert) {
                ITEM* item = &items[random() % items.size()];
                const int place = 1 + int(random() % (list.size() + 1));
                list.insert(list.begin() + (place - 1), item);
                index.inserted(item, place);
            } else {
                const int place = 1 + int(random() % list.size());
                index.erased(place);
                list.erase(list.begin() + (place - 1));
            }
            ASSERT_EQ(index.order.count(), int(list.size()));
            if (step % 7 != 0) continue;
            for (int place = 1; place <= int(list.size()); ++place) {
                const FIGURE_ORDER::NODE n = index.order.node_at(place);
                ASSERT_EQ(index.figure(n), list[std::size_t(place - 1)]) << "step " << step;
                ASSERT_EQ(index.place(n), place) << "step " << step;
            }
            for (ITEM& item : items) {
                int first = 0;
                for (std::size_t i = 0; i < list.size() && !first; ++i)
                    if (list[i] == &item) first = int(i) + 1;
                ASSERT_EQ(index.first_place(&item), first) << "step " << step;
            }
            for (int key = 0; key < 14; ++key) {
                ITEM* first = nullptr;
                ITEM* last = nullptr;
                for (ITEM* item : list)
                    if (item->key == key) {
                        if (!first) first = item;
                        last = item;
                    }
                const FIGURE_ORDER::NODE f = index.keys.by_key.first(key, index.order);
                const FIGURE_ORDER::NODE l = index.keys.by_key.last(key, index.order);
                ASSERT_EQ(index.figure(f), first) << "step " << step;
                ASSERT_EQ(index.figure(l), last) << "step " << step;
                if (first) {
                    // The first and last entries under the key, not merely
                    // entries of the same items.
                    int first_place = 0, last_place = 0;
                    for (std::size_t i = 0; i < list.size(); ++i)
                        if (list[i]->key == key) {
                            if (!first_place) first_place = int(i) + 1;
                            last_place = int(i) + 1;
                        }
                    ASSERT_EQ(index.place(f), first_place);
                    ASSERT_EQ(index.place(l), last_place);
                }
            }
        }
    }
}
