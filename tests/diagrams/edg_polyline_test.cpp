#include "diagrams/figures/edg_polyline.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>

namespace {

using POINTS = QVector<QPoint>;

// Straightening as the rule says it, one point at a time: the first flat
// bend goes, and the search starts again at the first bend.
POINTS straightened_point_by_point(POINTS points) {
    for (bool removed = true; removed && points.size() > 2;) {
        removed = false;
        for (qsizetype i = 0; i + 2 < points.size(); ++i)
            if (EDG_POLYLINE::bend_cosine_at(points[i], points[i + 1], points[i + 2]) <
                EDG_POLYLINE::straight_threshold) {
                points.remove(i + 1);
                removed = true;
                break;
            }
    }
    return points;
}

}  // namespace

TEST(EdgPolyline, StraighteningRemovesOnlyBendsFlatterThanTheThreshold) {
    struct ROW {
        POINTS before, after;
    };
    const ROW rows[] = {
        {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},  // two points stay
        {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {{0, 0}, {30, 0}}},  // every flat bend goes
        {{{0, 0}, {100, 0}, {200, 17}}, {{0, 0}, {200, 17}}},  // cosine -0.98586
        {{{0, 0}, {100, 0}, {200, 18}}, {{0, 0}, {100, 0}, {200, 18}}},  // cosine -0.98418
        {{{0, 0}, {100, 0}, {0, 0}}, {{0, 0}, {100, 0}, {0, 0}}},  // turns back: +1
        {{{0, 0}, {0, 0}, {50, 0}}, {{0, 0}, {0, 0}, {50, 0}}},  // coinciding point: 0
        {{{0, 0}, {50, 50}, {100, 0}}, {{0, 0}, {50, 50}, {100, 0}}},  // a real corner
    };
    for (const ROW& row : rows) {
        EDG_POLYLINE line(row.before);
        line.straighten();
        EXPECT_EQ(line.points(), row.after) << "from " << row.before.size() << " points";
    }
    EXPECT_NEAR(EDG_POLYLINE(POINTS{{0, 0}, {100, 0}, {200, 17}}).bend_cosine(1), -0.98586, 1e-5);
    EXPECT_DOUBLE_EQ(EDG_POLYLINE(POINTS{{0, 0}, {100, 0}, {0, 0}}).bend_cosine(1), 1.0);
    EXPECT_DOUBLE_EQ(EDG_POLYLINE(POINTS{{0, 0}, {0, 0}, {50, 0}}).bend_cosine(1), 0.0);
}

// Straightening in one walk leaves what removing the first flat bend again
// and again leaves, on lines made to hold every kind of bend: runs along a
// line, points that coincide, bends just either side of the threshold, turns
// back, and removals that make the bend before them flat.
TEST(EdgPolyline, StraighteningInOneWalkLeavesWhatRemovingPointByPointLeaves) {
    std::vector<POINTS> lines = {
        {},
        {{3, 4}},
        {{0, 0}, {0, 0}},
        {{0, 0}, {10, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{0, 0}, {10, 0}, {10, 0}, {20, 0}, {30, 0}},
        {{0, 0}, {100, 0}, {200, 17}, {300, 34}, {300, 200}, {300, 201}, {300, 202}},
        {{0, 0}, {100, 9}, {200, 0}, {300, 9}, {400, 0}},  // flat bends until their neighbours go
        {{0, 0}, {50, 50}, {100, 0}, {150, 50}, {200, 0}},  // real corners only
        {{0, 0}, {100, 0}, {0, 0}, {100, 0}, {200, 0}},  // turns back, then on
    };
    // Random walks of steps that are often collinear, often tiny, sometimes
    // back: each small line tries many orders of removal.
    std::mt19937 random(46);
    const QPoint steps[] = {{10, 0}, {10, 1}, {10, 2}, {0, 0}, {-10, 0}, {0, 10}, {1, 10}, {100, 3}, {7, 7}};
    for (int n : {3, 4, 5, 8, 20, 300})
        for (int k = 0; k < 40; ++k) {
            POINTS line{{500, 500}};
            while (line.size() < n) line.append(line.last() + steps[random() % std::size(steps)]);
            lines.push_back(line);
        }
    for (const POINTS& before : lines) {
        EDG_POLYLINE line(before);
        line.straighten();
        ASSERT_EQ(line.points(), straightened_point_by_point(before)) << "from " << before.size() << " points";
    }
}

// A line straightened once and changed afterwards is straightened again as
// a new line of its points would be: each change here makes a flat bend
// (but the move, which keeps the bends as they are).
TEST(EdgPolyline, StraighteningAfterAChangeLooksAtTheLineAgain) {
    struct ROW {
        const char* change;
        POINTS before;
        std::function<void(EDG_POLYLINE&)> apply;
    };
    const POINTS corners{{0, 0}, {50, 50}, {100, 0}};
    const ROW rows[] = {
        {"set_point", corners,
         [](EDG_POLYLINE& l) {
             l.set_point(2, {50, 0});
         }},
        {"append",
         {{0, 0}, {50, 50}, {100, 0}, {150, 50}},
         [](EDG_POLYLINE& l) {
             l.append({200, 100});
         }},
        {"set_points", corners,
         [](EDG_POLYLINE& l) {
             l.set_points({{0, 0}, {10, 0}, {20, 0}});
         }},
        {"set_count", {{0, 50}, {-20, 0}, {-10, 0}}, [](EDG_POLYLINE& l) { l.set_count(4); }},
        {"remove_point", {{0, 0}, {50, 50}, {100, 0}, {200, 0}}, [](EDG_POLYLINE& l) { l.remove_point(2); }},
        {"drag_point", corners,
         [](EDG_POLYLINE& l) {
             l.drag_point({50, 50}, {50, 0});
         }},
        {"drag_point inserting",
         {{0, 0}, {100, 0}, {150, 50}},
         [](EDG_POLYLINE& l) {
             l.drag_point({125, 25}, {140, 0});
         }},
        {"move_point_near", corners,
         [](EDG_POLYLINE& l) {
             l.move_point_near({50, 50}, {50, 0});
         }},
        {"translate", corners, [](EDG_POLYLINE& l) { l.translate(7, -3); }},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.change);
        EDG_POLYLINE line(row.before);
        line.straighten();
        ASSERT_EQ(line.points(), row.before);
        row.apply(line);
        const POINTS changed = line.points();
        line.straighten();
        EXPECT_EQ(line.points(), straightened_point_by_point(changed));
        EXPECT_EQ(line.points().size() < changed.size(), QByteArray(row.change) != "translate");
    }
}

TEST(EdgPolyline, DragMovesTheFirstPointInRangeOrInsertsABendIntoTheSegment) {
    struct ROW {
        POINTS before;
        QPointF grab, to;
        POINTS after;
    };
    const ROW rows[] = {
        {{{0, 0}, {4, 0}}, {2, 0}, {2, 9}, {{2, 9}, {4, 0}}},  // first in range wins
        {{{0, 0}, {50, 50}, {100, 0}},
         {25, 25},
         {30, 20},
         {{0, 0}, {30, 20}, {50, 50}, {100, 0}}},  // new bend at place 2
        {{{0, 0}, {50, 50}, {100, 0}}, {53, 46}, {60, 60}, {{0, 0}, {60, 60}, {100, 0}}},
        {{{0, 0}, {100, 0}}, {50, 40}, {50, 50}, {{0, 0}, {100, 0}}},  // nothing under it
        {{{0, 0}, {100, 0}}, {99.5, -0.5}, {120.4, 10.5}, {{0, 0}, {120, 11}}},  // rounded half away
    };
    for (const ROW& row : rows) {
        EDG_POLYLINE line(row.before);
        line.drag_point(row.grab, row.to);
        EXPECT_EQ(line.points(), row.after) << "grab " << row.grab.x() << "," << row.grab.y();
    }
    EDG_POLYLINE moved(POINTS{{0, 0}, {100, 0}});
    moved.move_point_near({50, 0}, {60, 60});  // a segment is not a point: nothing moves
    EXPECT_EQ(moved.points(), (POINTS{{0, 0}, {100, 0}}));
    moved.move_point_near({96, 4}, {90, 10});
    EXPECT_EQ(moved.points(), (POINTS{{0, 0}, {90, 10}}));
}

TEST(EdgPolyline, PointAndSegmentSearches) {
    const EDG_POLYLINE line(POINTS{{0, 0}, {100, 100}, {200, 100}});
    struct ROW {
        QPointF at;
        int point, segment;
    };
    const ROW rows[] = {
        {{5, 5}, 1, 1},  // a square: 7.07 away is still near
        {{6, 0}, -1, 1},  // 6 off in x alone is not
        {{50, 58}, -1, 1},  // distance 5.66 truncates to 5
        {{50, 59}, -1, -1},  // 6.36 truncates to 6
        {{150, 105}, -1, 2},  {{205, 100}, 3, 2},  // the widened box reaches past the end
        {{206, 100}, -1, -1},
    };
    for (const ROW& row : rows) {
        EXPECT_EQ(line.point_index_near(row.at), row.point) << row.at.x() << "," << row.at.y();
        EXPECT_EQ(line.segment_index_at_coordinate(row.at), row.segment) << row.at.x() << "," << row.at.y();
    }
    EXPECT_EQ(EDG_POLYLINE().point_index_near({0, 0}), -1);
    EXPECT_EQ(EDG_POLYLINE().segment_index_at(0, 0), -1);
    // A segment of length 0 is hit anywhere in its widened box.
    EXPECT_EQ(EDG_POLYLINE(POINTS{{10, 10}, {10, 10}}).segment_index_at(15, 5), 1);
    // Far-away coordinates do not overflow the distance.
    EXPECT_EQ(EDG_POLYLINE::line_distance(100000, 100000, 0, 0, 200000, 200000), 0);
}

TEST(EdgPolyline, BoundingRectangleAndHalfSizeFollowTheFirstPoint) {
    EXPECT_EQ(EDG_POLYLINE(POINTS{{0, 0}, {10, 4}}).half_size_point(), QPoint(5, 2));
    EXPECT_EQ(EDG_POLYLINE(POINTS{{10, 4}, {0, 0}}).half_size_point(), QPoint(6, 3));
    EXPECT_EQ(EDG_POLYLINE(POINTS{{10, 4}, {0, 0}}).bounding_rect(), QRect(0, 0, 12, 6));
    EXPECT_EQ(EDG_POLYLINE().half_size_point(), QPoint(0, 0));
    EXPECT_EQ(EDG_POLYLINE().bounding_rect(), QRect(0, 0, 0, 0));
}

TEST(EdgPolyline, EditingOperationsKeepTheOtherPoints) {
    EDG_POLYLINE line(POINTS{{1, 2}, {3, 4}, {5, 6}});
    line.translate(0, 0);
    EXPECT_EQ(line.points(), (POINTS{{1, 2}, {3, 4}, {5, 6}}));
    line.translate(10, -2);
    EXPECT_EQ(line.points(), (POINTS{{11, 0}, {13, 2}, {15, 4}}));
    line.remove_point(2);
    EXPECT_EQ(line.points(), (POINTS{{11, 0}, {15, 4}}));
    line.set_count(4);
    EXPECT_EQ(line.points(), (POINTS{{11, 0}, {15, 4}, {0, 0}, {0, 0}}));
    line.set_count(1);
    EXPECT_EQ(line.points(), (POINTS{{11, 0}}));
    EXPECT_EQ(EDG_POLYLINE::from_coordinates({{1.5, -1.5}, {2.4, 2.6}}).points(), (POINTS{{2, -2}, {2, 3}}));
}
