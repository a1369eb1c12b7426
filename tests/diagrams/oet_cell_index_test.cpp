// The table's index of its cells answers as a multimap does: every filing of
// a cell is found under its key until it is taken out, through growth and
// through removals that move the entries after a gap.
#include "diagrams/figures/oet_cell_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// Cells and keys are only compared as addresses here.
OET_METHOD* cell(int k) { return reinterpret_cast<OET_METHOD*>(static_cast<std::uintptr_t>(0x1000 + 16 * k)); }
const void* address(int k) {
    return k == 0 ? nullptr : reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x90000 + 64 * k));
}

template <class KEY>
std::vector<OET_METHOD*> filed(const OET_CELL_INDEX<KEY>& index, const KEY& key) {
    std::vector<OET_METHOD*> out;
    index.for_each(key, [&](OET_METHOD* c) { out.push_back(c); });
    std::sort(out.begin(), out.end());
    return out;
}

TEST(OetCellIndex, AnswersAsAMultimapThroughGrowthAndRemovals) {
    using KEY = std::pair<const void*, const void*>;
    std::mt19937 random(7);
    OET_CELL_INDEX<KEY> index;
    std::multimap<KEY, OET_METHOD*> expected;
    // Few keys and cells, so that keys share runs, cells are filed twice and
    // null parts of a key occur.
    auto some_key = [&] { return KEY{address(int(random() % 9)), address(int(random() % 5))}; };
    for (int step = 0; step < 20000; ++step) {
        const KEY key = some_key();
        OET_METHOD* c = cell(int(random() % 40));
        const unsigned what = random() % 10;
        if (what < 6 || step < 300) {
            index.add(key, c);
            expected.emplace(key, c);
        } else if (what < 9) {
            bool had = false;
            for (auto [from, to] = expected.equal_range(key); from != to; ++from)
                if (from->second == c) {
                    expected.erase(from);
                    had = true;
                    break;
                }
            EXPECT_EQ(index.remove(key, c), had);
        } else {
            index.remove_all(key, c);
            for (auto [from, to] = expected.equal_range(key); from != to;)
                from = from->second == c ? expected.erase(from) : std::next(from);
        }
        ASSERT_EQ(index.size(), expected.size()) << step;
        if (step % 97 == 0)
            for (int a = 0; a < 9; ++a)
                for (int b = 0; b < 5; ++b) {
                    const KEY k{address(a), address(b)};
                    std::vector<OET_METHOD*> want;
                    for (auto [from, to] = expected.equal_range(k); from != to; ++from) want.push_back(from->second);
                    std::sort(want.begin(), want.end());
                    ASSERT_EQ(filed(index, k), want) << step << " " << a << " " << b;
                }
    }
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(filed(index, KEY{address(1), address(1)}).empty());
    EXPECT_FALSE(index.remove(KEY{address(1), address(1)}, cell(1)));
}

TEST(OetCellIndex, FindsEachOfManyKeysAndNothingUnderOthers) {
    OET_CELL_INDEX<const void*> index;
    for (int k = 1; k <= 5000; ++k) index.add(address(k), cell(k));
    for (int k = 1; k <= 5000; k += 2) ASSERT_TRUE(index.remove(address(k), cell(k)));
    for (int k = 1; k <= 5000; ++k)
        ASSERT_EQ(filed(index, address(k)), k % 2 ? std::vector<OET_METHOD*>{} : std::vector<OET_METHOD*>{cell(k)})
            << k;
    EXPECT_TRUE(filed(index, address(6000)).empty());
    EXPECT_FALSE(index.remove(address(2), cell(3)));
    EXPECT_EQ(index.size(), 2500u);
}

}  // namespace
