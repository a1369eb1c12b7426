// A dependency line of a million points, read from a project file and laid
// out as the diagram lays it out before it draws: the reading, the layout,
// the hit tests and the bounds all take time in proportion to the points.
#include "tests/persistence/kvx_test_support.h"
#include "tests/support/deadlines.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kvx_test::PROJECT;

// Two boxes far apart and the line of their dependency through the points.
QByteArray file_with_line(int count, const std::function<QPoint(int)>& point) {
    QByteArray points;
    points.reserve(count * 48);
    for (int i = 1; i <= count; ++i) {
        const QPoint p = point(i);
        points += "<kvx:point x=\"" + QByteArray::number(p.x()) + "\" y=\"" + QByteArray::number(p.y()) +
                  "\" index=\"" + QByteArray::number(i) + "\"/>\n";
    }
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<kvx:torvale xmlns:kvx="https://torvale.org/torvale/kvx/1.1">
 <kvx:project name="t">
  <kvx:metamodel>
   <kvx:object_types>
    <kvx:el.object_type id="1" name="Customer" specialisation_total="False"/>
    <kvx:el.object_type id="2" name="Order" specialisation_total="False"/>
   </kvx:object_types>
   <kvx:dependencies>
    <kvx:el.dependency id="20" name="places" master="1" dependent="2" many="True" optional="False"/>
   </kvx:dependencies>
  </kvx:metamodel>
  <kvx:drawmodel>
   <kvx:view main_view="True" title="Main View">
    <kvx:edg>
     <kvx:o_types><kvx:pos idref="1" x="100" y="100"/><kvx:pos idref="2" x="100" y="2000000"/></kvx:o_types>
     <kvx:dependencies>
      <kvx:line idref="20" point_count=")") +
           QByteArray::number(count) + "\">\n" + points + R"(</kvx:line>
     </kvx:dependencies>
    </kvx:edg>
   </kvx:view>
  </kvx:drawmodel>
 </kvx:project>
</kvx:torvale>
)";
}

// Real bends a few units apart for half the line, then a straight run of half
// a million points that straightening takes out one after the other: the
// layout takes them out in one walk, and what is left is hit and bounded.
TEST(KvxLongLine, AMillionPointsAreReadAndLaidOutInProportionToThem) {
    constexpr int n = 1000000;
    const QByteArray file = file_with_line(
        n, [](int i) { return i <= n / 2 ? QPoint(100 + (i % 2) * 40, 200 + i) : QPoint(100, 200 + i); });
    PROJECT p;
    const std::optional<QString> failure = p.open(file);
    ASSERT_FALSE(failure) << qPrintable(failure->left(200));
    EDG_DB& edg = *p.main_view->edg_db;
    ASSERT_EQ(edg.dependency_list.count(), 1);
    EDG_DEPENDENCY* line = edg.dependency_list.first();
    ASSERT_EQ(line->master_polyline().count(), n);

    QElapsedTimer clock;
    clock.start();
    edg.layout();
    edg.layout();  // as before every drawing
    const EDG_POLYLINE& points = line->master_polyline();
    // The bends stay, the straight run goes but for its end on the box.
    EXPECT_EQ(points.count(), n / 2 + 1);
    EXPECT_EQ(points.point(n / 2), QPoint(100, 200 + n / 2));
    EXPECT_TRUE(line->contains(points.point(n / 4)));
    EXPECT_FALSE(line->contains(QPoint(5000, 5000)));
    EXPECT_GT(line->height(), n);
    EXPECT_EQ(edg.select_in_rectangle(line->center().x(), line->center().y(), line->center().x(), line->center().y()),
              0);
    EXPECT_TRUE(line->is_selected);
    // Far within what a few walks of a million points cost, even under the
    // sanitizers; a walk for every point takes hours.
    EXPECT_LT(clock.elapsed(), test::hang_ms);
}

}  // namespace
