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

// Text nodes made one after another lie side by side, at the stride of
// their blocks, each aligned as its class asks.
TEST(BlockPool, NodesMadeInTurnLieSideBySide) {
    if (!block_pools_used) GTEST_SKIP() << "objects come from the heap in this build";
    std::vector<std::unique_ptr<XML_TEXT>> texts;
    for (int i = 0; i < 64; ++i) texts.push_back(std::make_unique<XML_TEXT>(QStringLiteral("T%1").arg(i)));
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

// Blocks made on one thread may be given back on another, after the thread
// that made them has ended; what stays in use stays intact.
TEST(BlockPool, BlocksOutliveTheThreadThatMadeThem) {
    constexpr int count = 3000;  // nodes of several chunks
    std::vector<std::unique_ptr<XML_TEXT>> made;
    std::thread maker([&made] {
        for (int i = 0; i < count; ++i) made.push_back(std::make_unique<XML_TEXT>(QStringLiteral("T%1").arg(i)));
    });
    maker.join();
    for (std::size_t i = 0; i < made.size(); i += 2) made[i].reset();
    std::vector<std::unique_ptr<XML_TEXT>> more;
    for (int i = 0; i < count; ++i) more.push_back(std::make_unique<XML_TEXT>(QStringLiteral("U%1").arg(i)));
    for (std::size_t i = 1; i < made.size(); i += 2) ASSERT_EQ(made[i]->text(), QStringLiteral("T%1").arg(i));
    for (std::size_t i = 0; i < more.size(); ++i) EXPECT_EQ(more[i]->text(), QStringLiteral("U%1").arg(i));
}
