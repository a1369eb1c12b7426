// Where a label goes when a mark is in its way.
#include "diagrams/figures/label_clearance.h"

#include <gtest/gtest.h>

namespace {

// A label 40 wide and 14 high above its text point, 3 below it.
LABEL_CLEARANCE label_clearance_probe() {
    LABEL_CLEARANCE c;
    c.extent = QRect(QPoint(0, -14), QPoint(40, 3));
    return c;
}

bool label_clearance_apart(const QRect& a, const QRect& b) {
    return !a.adjusted(-LABEL_CLEARANCE::gap, -LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap).intersects(b);
}

}  // namespace

TEST(LabelClearance, TheNearestClearPlaceAndWhatItKeepsOff) {
    const QRect dot(QPoint(93, 93), QPoint(107, 107));
    LABEL_CLEARANCE c = label_clearance_probe();
    EXPECT_EQ(c.place({100, 100}), QPoint(100, 100));
    c.marks = {dot};
    // The dot covers the label's left end: the nearest clear place is the
    // shortest move that leaves the gap.
    const QPoint moved = c.place({100, 100});
    EXPECT_TRUE(label_clearance_apart(c.area_at(moved), dot));
    const QPoint step = moved - QPoint(100, 100);
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx)
            if (dx * dx + dy * dy < step.x() * step.x() + step.y() * step.y())
                EXPECT_FALSE(label_clearance_apart(c.area_at(QPoint(100 + dx, 100 + dy)), dot)) << dx << "," << dy;
    // A box that holds every near place is given up before the mark is.
    c.keep_off = {QRect(QPoint(-1000, -1000), QPoint(1000, 1000))};
    EXPECT_EQ(c.place({100, 100}), moved);
    // A box beside the dot: the label goes the other way.
    c.keep_off = {QRect(QPoint(60, 80), QPoint(99, 130))};
    const QPoint round = c.place({100, 100});
    EXPECT_TRUE(label_clearance_apart(c.area_at(round), dot));
    EXPECT_TRUE(label_clearance_apart(c.area_at(round), c.keep_off[0]));
    // A line through the near places likewise.
    c.keep_off.clear();
    c.keep_off_lines = {{QPoint(0, 100), QPoint(300, 100)}};
    const QPoint off_line = c.place({100, 100});
    EXPECT_TRUE(label_clearance_apart(c.area_at(off_line), dot));
    EXPECT_FALSE(LABEL_CLEARANCE::segment_meets({0, 100}, {300, 100}, c.area_at(off_line).adjusted(-LABEL_CLEARANCE::gap, -LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap)));
    // A mark wider than the search: right above it.
    c.keep_off_lines.clear();
    c.marks = {QRect(QPoint(-500, 90), QPoint(700, 110))};
    const QPoint above = c.place({100, 100});
    EXPECT_EQ(above.x(), 100);
    EXPECT_TRUE(label_clearance_apart(c.area_at(above), c.marks[0]));
    EXPECT_EQ(c.area_at(above).bottom() + LABEL_CLEARANCE::gap + 1, 90);
    // Near the top left corner the label moves down or right, never off the
    // picture; a mark too wide there sends it below.
    for (const QRect& mark : {QRect(QPoint(0, 0), QPoint(14, 14)), QRect(QPoint(0, 0), QPoint(900, 14)),
                              QRect(QPoint(0, 0), QPoint(900, 300))}) {
        c.marks = {mark};
        const QPoint corner = c.place({2, 15});
        EXPECT_TRUE(label_clearance_apart(c.area_at(corner), mark)) << mark.right();
        EXPECT_GE(c.area_at(corner).left(), 0) << mark.right();
        EXPECT_GE(c.area_at(corner).top(), 0) << mark.right();
    }
}

// A mark that leaves no clear place near the one wanted: the label goes to
// the nearest clear place all the same, found in the search's order (by
// distance, then by the lean it prefers), however far the search had to go.
TEST(LabelClearance, FarPlacesAreTheNearestClearOnes) {
    for (const int half : {20, 45, 90, 120}) {
        LABEL_CLEARANCE c = label_clearance_probe();
        c.marks = {QRect(QPoint(400 - half, 400 - half), QPoint(400 + half, 400 + half))};
        const QPoint moved = c.place({400, 400});
        ASSERT_TRUE(label_clearance_apart(c.area_at(moved), c.marks[0])) << half;
        const QPoint step = moved - QPoint(400, 400);
        const int reach = step.x() * step.x() + step.y() * step.y();
        ASSERT_LE(reach, LABEL_CLEARANCE::search_radius * LABEL_CLEARANCE::search_radius) << half;
        for (int dy = -LABEL_CLEARANCE::search_radius; dy <= LABEL_CLEARANCE::search_radius; ++dy)
            for (int dx = -LABEL_CLEARANCE::search_radius; dx <= LABEL_CLEARANCE::search_radius; ++dx)
                if (dx * dx + dy * dy < reach)
                    ASSERT_FALSE(label_clearance_apart(c.area_at(QPoint(400 + dx, 400 + dy)), c.marks[0]))
                        << half << ": " << dx << "," << dy;
        // The same question asked again, now that the search has gone far,
        // has the same answer.
        EXPECT_EQ(c.place({400, 400}), moved) << half;
    }
}

TEST(LabelClearance, SegmentsMeetingARectangle) {
    const QRect r(QPoint(10, 10), QPoint(20, 20));
    struct ROW {
        QPoint a, b;
        bool meets;
    };
    for (const ROW& row : {ROW{{0, 0}, {30, 30}, true},     // through it
                           ROW{{0, 10}, {5, 10}, false},    // short of it
                           ROW{{0, 10}, {10, 10}, true},    // to its corner
                           ROW{{15, 15}, {15, 15}, true},   // a point inside
                           ROW{{0, 45}, {45, 0}, false},    // past the corner
                           ROW{{21, 0}, {21, 30}, false},   // along one side, outside
                           ROW{{20, 0}, {20, 30}, true}}) { // on its edge
        EXPECT_EQ(LABEL_CLEARANCE::segment_meets(row.a, row.b, r), row.meets) << row.a.x() << "," << row.a.y();
        EXPECT_EQ(LABEL_CLEARANCE::segment_meets(row.b, row.a, r), row.meets) << row.b.x() << "," << row.b.y();
    }
}
