#pragma once

// The polyline of the diagrams: an ordered list of integer points in unzoomed
// diagram units. It is the line of a dependency or inheritance figure and the
// control and sampled curves of a state-machine transition. It does not draw
// itself: the figures that own it draw its points in their own colour.
//
// Places are counted from 1 to count(), as the figures and the project file
// count them. Coordinates given as QPointF are rounded half away from zero.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVector>

class EDG_POLYLINE {
public:
    EDG_POLYLINE() = default;
    explicit EDG_POLYLINE(const QVector<QPoint>& points) : points_(points) {}
    // One point per coordinate, at its rounded x and y, in order.
    static EDG_POLYLINE from_coordinates(const QVector<QPointF>& coordinates);

    // Nearly straight bends go when the cosine at them is below this value
    // (the double nearest to cos 170 degrees).
    static constexpr double straight_threshold = -0.984807753012208;
    // How close a position must be to a point or a segment to grab it.
    static constexpr int grab_tolerance = 5;

    int count() const { return int(points_.size()); }
    bool is_empty() const { return points_.isEmpty(); }
    // The i-th point, 1 <= i <= count().
    QPoint point(int i) const { return points_.at(i - 1); }
    void set_point(int i, QPoint p) {
        points_[i - 1] = p;
        straight_ = false;
    }
    QPoint first_point() const { return points_.first(); }
    QPoint last_point() const { return points_.last(); }
    void append(QPoint p) {
        points_.append(p);
        straight_ = false;
    }
    // A smaller count drops places from the end, a larger one appends points
    // at (0, 0).
    void set_count(int n);
    const QVector<QPoint>& points() const { return points_; }
    void set_points(const QVector<QPoint>& points) {
        points_ = points;
        straight_ = false;
    }

    // Every point moved by (dx, dy); the bends stay as they are.
    void translate(int dx, int dy);
    // Removes the nearly straight bends, always the first one along the line
    // and then the first one of what is left, until none is; in time linear
    // in the number of points. The two ends are never removed. A line
    // straightened and not changed since (but moved) is not looked at again.
    void straighten();
    // The cosine of the angle at point i + 1 between the segments towards
    // points i and i + 2 (1 <= i <= count() - 2): -1 straight on, +1 back.
    double bend_cosine(int i) const;
    // The same at q between the segments towards p and r.
    static double bend_cosine_at(QPoint p, QPoint q, QPoint r);
    // Drops place i; the later points move one place forward.
    void remove_point(int i);
    // Moves the point near the grab position g to p; otherwise inserts a new
    // bend at p into the segment under g; otherwise nothing.
    void drag_point(QPointF g, QPointF p);
    // The smallest place whose point lies within the grab tolerance of u in
    // both x and y (a square, bounds included); -1 when none.
    int point_index_near(QPointF u) const;
    // Moves the point near g to p; nothing when there is none.
    void move_point_near(QPointF g, QPointF p);
    // The place of the first point of the first segment within the grab
    // tolerance of (x, y); -1 when none or with fewer than two points.
    int segment_index_at(int x, int y) const;
    int segment_index_at_coordinate(QPointF u) const;
    bool is_on_line(int x, int y) const { return segment_index_at(x, y) != -1; }

    static bool in_segment_box(int px, int py, int x1, int y1, int x2, int y2, int t);
    // Distance of (px, py) from the straight line through the two points,
    // truncated; 0 when the two points coincide.
    static int line_distance(int px, int py, int x1, int y1, int x2, int y2);
    static int absolute_value(int v) { return v < 0 ? -v : v; }

    // The bounding rectangle: starts at point 1 with size 1 by 1, widened to
    // every further point, then one larger each way; empty without points.
    QRect bounding_rect() const;
    // Half the bounding rectangle's width and height; it follows the extent
    // of the line, not where the line lies.
    QPoint half_size_point() const;

    bool operator==(const EDG_POLYLINE& other) const { return points_ == other.points_; }

private:
    QVector<QPoint> points_;
    // Whether the line has no nearly straight bend, as straighten() leaves it.
    bool straight_ = false;
};
