#include "model/block_pool.h"
#include "model/mm_elements.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

std::uintptr_t address_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The cache sets (of 64 lines of 64 bytes) that the given places fall in.
template <class T, class PLACE>
std::size_t sets_met(const std::vector<std::unique_ptr<T>>& objects, PLACE place) {
    std::set<std::uintptr_t> sets;
    for (const auto& o : objects) sets.insert((address_of(place(*o)) >> 6) & 63);
    return sets.size();
}

}  // namespace

// What the walks read of object types and dependencies made one after
// another falls in every cache set in turn, aligned as the classes ask.
TEST(BlockPool, ObjectTypesAndDependenciesSpreadOverTheCacheSets) {
    if (!block_pools_used) GTEST_SKIP() << "objects come from the heap in this build";
    std::vector<std::unique_ptr<MM_OBJECT_TYPE>> o_types;
    std::vector<std::unique_ptr<MM_DEPENDENCY>> dependencies;
    for (int i = 0; i < 256; ++i) {
        o_types.push_back(std::make_unique<MM_OBJECT_TYPE>(i + 1, QStringLiteral("T%1").arg(i)));
        dependencies.push_back(std::make_unique<MM_DEPENDENCY>(i + 1, o_types[0].get(), o_types.back().get(), 3));
    }
    for (const auto& o : o_types) EXPECT_EQ(address_of(o.get()) % alignof(MM_OBJECT_TYPE), 0u);
    for (const auto& d : dependencies) EXPECT_EQ(address_of(d.get()) % alignof(MM_DEPENDENCY), 0u);
    // 256 objects span several chunks; each chunk's run covers every set.
    EXPECT_EQ(sets_met(o_types, [](const MM_OBJECT_TYPE& o) { return &o.walk_marks; }), 64u);
    EXPECT_EQ(sets_met(dependencies, [](const MM_DEPENDENCY& d) { return &d.master; }), 64u);
    EXPECT_EQ(dependencies[5]->dependent, o_types[5].get());
}

// Blocks made on one thread may be given back on another, after the thread
// that made them has ended; what stays in use stays intact.
TEST(BlockPool, BlocksOutliveTheThreadThatMadeThem) {
    std::vector<std::unique_ptr<MM_OBJECT_TYPE>> made;
    std::thread maker([&made] {
        for (int i = 0; i < 300; ++i) made.push_back(std::make_unique<MM_OBJECT_TYPE>(i + 1, QStringLiteral("T%1").arg(i)));
    });
    maker.join();
    for (std::size_t i = 0; i < made.size(); i += 2) made[i].reset();
    std::vector<std::unique_ptr<MM_OBJECT_TYPE>> more;
    for (int i = 0; i < 300; ++i) more.push_back(std::make_unique<MM_OBJECT_TYPE>(1000 + i, QStringLiteral("U%1").arg(i)));
    for (std::size_t i = 1; i < made.size(); i += 2) {
        ASSERT_EQ(made[i]->id, int(i) + 1);
        EXPECT_EQ(made[i]->name(), QStringLiteral("T%1").arg(i));
    }
    for (std::size_t i = 0; i < more.size(); ++i) EXPECT_EQ(more[i]->id, 1000 + int(i));
}
