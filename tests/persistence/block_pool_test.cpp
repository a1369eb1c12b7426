#include "persistence/block_pool.h"
#include "persistence/xml_tree.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::uintptr_t address_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

// Text nodes made one after another by a pool lie side by side, at the
// stride of their blocks, each aligned as its class asks.
TEST(BlockPool, NodesMadeInTurnLieSideBySide) {
    if (!block_pools_used) GTEST_SKIP() << "objects come from the heap in this build";
    XML_NODE_POOL pool;
    std::vector<std::unique_ptr<XML_TEXT>> texts;
    for (int i = 0; i < 64; ++i) texts.push_back(pool.text(QStringLiteral("T%1").arg(i)));
    constexpr std::size_t stride = (sizeof(XML_TEXT) + BLOCK_POOL<sizeof(XML_TEXT)>::block_alignment - 1) /
                                   BLOCK_POOL<sizeof(XML_TEXT)>::block_alignment *
                                   BLOCK_POOL<sizeof(XML_TEXT)>::block_alignment;
    std::size_t side_by_side = 0;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        EXPECT_EQ(address_of(texts[i].get()) % alignof(XML_TEXT), 0u);
        if (address_of(texts[i].get()) == address_of(texts[i - 1].get()) + stride) ++side_by_side;
    }
    // A new chunk may start once among them.
    EXPECT_GE(side_by_side, texts.size() - 2);
    EXPECT_EQ(texts[5]->text(), QStringLiteral("T5"));
}

// Two pools used in turn (with nodes of the heap made between them) hand out
// blocks of chunks of their own: what one makes never lies in a chunk of the
// other's.
TEST(BlockPool, EachPoolHasChunksOfItsOwn) {
    if (!block_pools_used) GTEST_SKIP() << "objects come from the heap in this build";
    constexpr std::uintptr_t chunk_mask = ~((std::uintptr_t(1) << 16) - 1);
    XML_NODE_POOL first;
    XML_NODE_POOL second;
    std::vector<std::unique_ptr<XML_TEXT>> texts;
    for (int i = 0; i < 200; ++i) {
        texts.push_back(first.text(QStringLiteral("A%1").arg(i)));
        texts.push_back(second.text(QStringLiteral("B%1").arg(i)));
        texts.push_back(std::make_unique<XML_TEXT>(QStringLiteral("C%1").arg(i)));
    }
    for (std::size_t i = 0; i + 3 < texts.size(); i += 3)
        for (std::size_t j = i + 3; j < texts.size(); j += 3) {
            EXPECT_NE(address_of(texts[i].get()) & chunk_mask, address_of(texts[j + 1].get()) & chunk_mask);
            EXPECT_NE(address_of(texts[i + 1].get()) & chunk_mask, address_of(texts[j].get()) & chunk_mask);
        }
    for (std::size_t i = 0; i < texts.size(); i += 3) EXPECT_EQ(texts[i]->text(), QStringLiteral("A%1").arg(i / 3));
}

// Blocks made by a pool on one thread may be given back on another, after
// the pool and the thread that made them have ended; what stays in use
// stays intact.
TEST(BlockPool, BlocksOutliveThePoolAndThreadThatMadeThem) {
    constexpr int count = 3000;  // nodes of several chunks
    std::vector<std::unique_ptr<XML_TEXT>> made;
    std::thread maker([&made] {
        XML_NODE_POOL pool;
        for (int i = 0; i < count; ++i) made.push_back(pool.text(QStringLiteral("T%1").arg(i)));
    });
    maker.join();
    for (std::size_t i = 0; i < made.size(); i += 2) made[i].reset();
    XML_NODE_POOL pool;
    std::vector<std::unique_ptr<XML_TEXT>> more;
    for (int i = 0; i < count; ++i) more.push_back(pool.text(QStringLiteral("U%1").arg(i)));
    for (std::size_t i = 1; i < made.size(); i += 2) ASSERT_EQ(made[i]->text(), QStringLiteral("T%1").arg(i));
    for (std::size_t i = 0; i < more.size(); ++i) EXPECT_EQ(more[i]->text(), QStringLiteral("U%1").arg(i));
}
