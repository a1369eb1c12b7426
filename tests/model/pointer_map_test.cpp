// The flat pointer table against a standard map, through long random runs of
// entries made, changed, asked for and taken out: the runs crowd the table so
// that chains wrap around its end and removals move their neighbours.
#include "model/mm_element_sets.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

TEST(PointerMap, AnswersAsAStandardMapThroughInsertsAndRemovals) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<int> targets(300);  // the keys: addresses of these
        MM_POINTER_MAP<int, int> table;
        std::map<const int*, int> expected;
        for (int step = 0; step < 20000; ++step) {
            // Few keys in play at a time, then many: the table grows and its
            // runs of taken slots get long.
            const int in_play = step < 10000 ? 40 : 300;
            const int* key = &targets[random() % in_play];
            const unsigned what = random() % 4;
            if (what < 2) {
                ++table[key];
                ++expected[key];
            } else if (what == 2) {
                const bool had = expected.erase(key) > 0;
                ASSERT_EQ(table.erase(key), had);
            } else {
                const auto it = expected.find(key);
                ASSERT_EQ(table.value(key, -1), it == expected.end() ? -1 : it->second);
            }
            ASSERT_EQ(table.size(), expected.size());
        }
        for (const int& target : targets) {
            const auto it = expected.find(&target);
            ASSERT_EQ(table.value(&target, -1), it == expected.end() ? -1 : it->second);
        }
        EXPECT_FALSE(table.erase(nullptr));
        table.clear();
        EXPECT_TRUE(table.empty());
        EXPECT_FALSE(table.contains(&targets[0]));
        ++table[&targets[0]];  // usable again after clearing
        EXPECT_EQ(table.value(&targets[0]), 1);
    }
}
