// Where a label goes when a mark is in its way.
#include "diagrams/figures/label_clearance.h"
#include "tests/support/deadlines.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>

namespace {

// A label 40 wide and 14 high above its text point, 3 below it.
LABEL_CLEARANCE label_clearance_probe() {
    LABEL_CLEARANCE c;
    c.extent = QRect(QPoint(0, -14), QPoint(40, 3));
    return c;
}

bool label_clearance_apart(const QRect& a, const QRect& b) {
    return !a.adjusted(-LABEL_CLEARANCE::gap, -LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap)
                .intersects(b);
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
    EXPECT_FALSE(
        LABEL_CLEARANCE::segment_meets({0, 100}, {300, 100},
                                       c.area_at(off_line).adjusted(-LABEL_CLEARANCE::gap, -LABEL_CLEARANCE::gap,
                                                                    LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap)));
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
    for (const ROW& row : {ROW{{0, 0}, {30, 30}, true},  // through it
                           ROW{{0, 10}, {5, 10}, false},  // short of it
                           ROW{{0, 10}, {10, 10}, true},  // to its corner
                           ROW{{15, 15}, {15, 15}, true},  // a point inside
                           ROW{{0, 45}, {45, 0}, false},  // past the corner
                           ROW{{21, 0}, {21, 30}, false},  // along one side, outside
                           ROW{{20, 0}, {20, 30}, true}}) {  // on its edge
        EXPECT_EQ(LABEL_CLEARANCE::segment_meets(row.a, row.b, r), row.meets) << row.a.x() << "," << row.a.y();
        EXPECT_EQ(LABEL_CLEARANCE::segment_meets(row.b, row.a, r), row.meets) << row.b.x() << "," << row.b.y();
    }
}

namespace {

// The place the rule gives, found by trying every text point within the
// search radius against every mark, box and segment: the nearest that
// clears all, else the nearest that clears the marks, each ring taken whole
// and its most preferred place kept (the first in the order of y, then x,
// of equally preferred ones); null when no place is clear of the marks.
std::optional<QPoint> label_clearance_by_rule(const LABEL_CLEARANCE& c, QPoint wanted) {
    if (c.clears_marks(wanted)) return wanted;
    const int r = LABEL_CLEARANCE::search_radius;
    const auto clear = [&](QPoint at, bool keep_off_too) {
        const QRect area = c.area_at(at).adjusted(-LABEL_CLEARANCE::gap, -LABEL_CLEARANCE::gap, LABEL_CLEARANCE::gap,
                                                  LABEL_CLEARANCE::gap);
        if (area.left() + LABEL_CLEARANCE::gap < 0 || area.top() + LABEL_CLEARANCE::gap < 0) return false;
        for (const QRect& m : c.marks)
            if (area.intersects(m)) return false;
        if (!keep_off_too) return true;
        for (const QRect& b : c.keep_off)
            if (area.intersects(b)) return false;
        for (const QVector<QPoint>& line : c.keep_off_lines)
            for (qsizetype i = 1; i < line.size(); ++i)
                if (LABEL_CLEARANCE::segment_meets(line[i - 1], line[i], area)) return false;
        return true;
    };
    std::vector<QPoint> offsets;  // within the radius, by distance, then y, then x
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (const int d = dx * dx + dy * dy; d != 0 && d <= r * r) offsets.emplace_back(dx, dy);
    const auto squared = [](QPoint p) { return p.x() * p.x() + p.y() * p.y(); };
    std::stable_sort(offsets.begin(), offsets.end(), [&](QPoint p, QPoint q) { return squared(p) < squared(q); });
    for (const bool keep_off_too : {true, false})
        for (std::size_t i = 0; i < offsets.size();) {
            std::optional<QPoint> best;
            double best_lean = 0;
            const int ring = squared(offsets[i]);
            for (; i < offsets.size() && squared(offsets[i]) == ring; ++i) {
                if (!clear(wanted + offsets[i], keep_off_too)) continue;
                const double lean = offsets[i].x() * c.preferred.x() + offsets[i].y() * c.preferred.y();
                if (!best || lean > best_lean) {
                    best = wanted + offsets[i];
                    best_lean = lean;
                }
            }
            if (best) return best;
        }
    return std::nullopt;
}

}  // namespace

// Lines that run close around the label, and over themselves: the label
// goes where trying every segment at every place puts it.
TEST(LabelClearance, LinesAroundTheLabelAsTheRuleSays) {
    std::mt19937 random(46);
    const QPoint wanted(400, 400);
    for (int k = 0; k < 16; ++k) {
        LABEL_CLEARANCE c = label_clearance_probe();
        c.marks = {QRect(QPoint(393, 393), QPoint(407, 407))};
        c.preferred = QPointF(int(random() % 7) - 3, int(random() % 7) - 3);
        const int lines = 1 + int(random() % 3);
        for (int l = 0; l < lines; ++l) {
            QVector<QPoint> line;
            const int points = 2 + int(random() % 30);
            const int spread = k < 8 ? 60 : 400;  // near the label, or across the whole search
            for (int i = 0; i < points; ++i)
                line.append(wanted + QPoint(int(random() % (2 * spread + 1)) - spread,
                                            int(random() % (2 * spread + 1)) - spread));
            if (random() % 2) line += QVector<QPoint>(line.rbegin(), line.rend());  // back over itself
            c.keep_off_lines.push_back(line);
        }
        const std::optional<QPoint> expected = label_clearance_by_rule(c, wanted);
        ASSERT_TRUE(expected) << k;
        EXPECT_EQ(c.place(wanted), *expected) << k;
    }
}

// Lines of a million points around the label's whole neighbourhood: one
// that sweeps to and fro, row by row, and comes near the label only at its
// end, and one whose every segment crosses the whole neighbourhood another
// way. No place near is clear of them; the label stands beside the dot, and
// the lines are walked once, not once for every place tried.
TEST(LabelClearance, AMillionPointLineAroundTheLabelIsWalkedOnce) {
    constexpr int n = 1000000;
    const std::function<QPoint(int)> shapes[] = {
        [](int i) { return QPoint(i % 2 ? 600 : 1400, 700 + (n - i) / 4); },
        [](int i) { return i % 2 ? QPoint(600 + i % 800, 600) : QPoint(1400 - i % 797, 1400); },
    };
    for (const auto& shape : shapes) {
        LABEL_CLEARANCE c = label_clearance_probe();
        c.marks = {QRect(QPoint(993, 993), QPoint(1007, 1007))};
        QVector<QPoint> line;
        line.reserve(n);
        for (int i = 0; i < n; ++i) line.append(shape(i));
        c.keep_off_lines = {line};
        QElapsedTimer clock;
        clock.start();
        const QPoint placed = c.place({1000, 1000});
        EXPECT_TRUE(label_clearance_apart(c.area_at(placed), c.marks[0]));
        EXPECT_LE(std::abs(placed.x() - 1000) + std::abs(placed.y() - 1000), 60);
        // A few walks of the line, even under the sanitizers; a walk for
        // every place tried takes minutes.
        EXPECT_LT(clock.elapsed(), test::hang_ms);
    }
}
