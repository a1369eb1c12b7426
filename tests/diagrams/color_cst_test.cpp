/*
 * Checks that repeated calls of a colour accessor give one object with the expected components.
 */
#include "diagrams/figures/color_cst.h"

#include <gtest/gtest.h>

TEST(ColorCst, EachColourIsOneSharedObjectWithItsComponents) {
    struct ROW {
        const QColor& (*get)();
        int r, g, b;
    };
    const ROW rows[] = {
        {&COLOR_CST::light_red, 255, 102, 102}, {&COLOR_CST::green, 0, 255, 0},
        {&COLOR_CST::red, 255, 0, 0},           {&COLOR_CST::white, 255, 255, 255},
        {&COLOR_CST::black, 0, 0, 0},           {&COLOR_CST::light_grey, 192, 192, 192},
        {&COLOR_CST::light_blue, 0, 204, 255},  {&COLOR_CST::grey, 128, 128, 128},
        {&COLOR_CST::blue, 0, 0, 255},
    };
    for (const ROW& row : rows) {
        // Equal addresses prove sharing; equal colours alone would not, since two separate objects
        // can hold the same value.
        EXPECT_EQ(&row.get(), &row.get());
        EXPECT_EQ(row.get(), QColor(row.r, row.g, row.b));
    }
}
