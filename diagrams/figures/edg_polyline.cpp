#include "diagrams/figures/edg_polyline.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

QPoint rounded(QPointF p) { return QPoint(qRound(p.x()), qRound(p.y())); }

// Whether the bend at q is flatter than the threshold. A bend whose
// segments make a right angle or a sharper one (their directions from q
// have no negative product) is told apart without the roots.
bool flat_bend(QPoint p, QPoint q, QPoint r) {
    const std::int64_t product = (std::int64_t(p.x()) - q.x()) * (std::int64_t(r.x()) - q.x()) +
                                 (std::int64_t(p.y()) - q.y()) * (std::int64_t(r.y()) - q.y());
    return product < 0 && EDG_POLYLINE::bend_cosine_at(p, q, r) < EDG_POLYLINE::straight_threshold;
}

}  // namespace

EDG_POLYLINE EDG_POLYLINE::from_coordinates(const QVector<QPointF>& coordinates) {
    EDG_POLYLINE line;
    line.points_.reserve(coordinates.size());
    for (const QPointF& c : coordinates) line.points_.append(rounded(c));
    return line;
}

void EDG_POLYLINE::set_count(int n) {
    if (n < 0) n = 0;
    points_.resize(n);
    straight_ = false;
}

void EDG_POLYLINE::translate(int dx, int dy) {
    for (QPoint& p : points_) p += QPoint(dx, dy);
}

double EDG_POLYLINE::bend_cosine_at(QPoint p, QPoint q, QPoint r) {
    const double a2 = std::pow(double(q.y() - p.y()), 2.0) + std::pow(double(q.x() - p.x()), 2.0);
    const double b2 = std::pow(double(r.y() - q.y()), 2.0) + std::pow(double(r.x() - q.x()), 2.0);
    const double c2 = std::pow(double(r.y() - p.y()), 2.0) + std::pow(double(r.x() - p.x()), 2.0);
    const double s = -2.0 * std::sqrt(a2) * std::sqrt(b2);
    return s != 0.0 ? (c2 - a2 - b2) / s : c2 - a2 - b2;
}

double EDG_POLYLINE::bend_cosine(int i) const { return bend_cosine_at(point(i), point(i + 1), point(i + 2)); }

void EDG_POLYLINE::straighten() {
    if (straight_) return;
    straight_ = true;
    const qsizetype n = points_.size();
    // The first flat bend, looked for without touching the points: a line
    // that has none (a laid-out line, at every later layout) stays shared.
    const QPoint* c = points_.constData();
    qsizetype first = 0;
    while (first + 2 < n && !flat_bend(c[first], c[first + 1], c[first + 2])) ++first;
    if (first + 2 >= n) return;
    // Then one walk from there, the kept points gathered at the front. Every
    // bend among the kept points is a real one, so the first flat bend of
    // the whole line is always the one at the newest kept point: removing
    // that point changes only the bend before it, which is looked at next.
    QPoint* p = points_.data();
    qsizetype kept = first + 2;
    for (qsizetype next = first + 2; next < n; ++next) {
        p[kept++] = p[next];
        while (kept >= 3 && flat_bend(p[kept - 3], p[kept - 2], p[kept - 1])) {
            p[kept - 2] = p[kept - 1];
            --kept;
        }
    }
    points_.resize(kept);
}

void EDG_POLYLINE::remove_point(int i) {
    if (i < 1 || i > count()) return;
    points_.remove(i - 1);
    straight_ = false;
}

int EDG_POLYLINE::point_index_near(QPointF u) const {
    const QPoint c = rounded(u);
    for (int i = 0; i < points_.size(); ++i) {
        const QPoint& p = points_[i];
        if (std::abs(p.x() - c.x()) <= grab_tolerance && std::abs(p.y() - c.y()) <= grab_tolerance) return i + 1;
    }
    return -1;
}

void EDG_POLYLINE::move_point_near(QPointF g, QPointF p) {
    const int k = point_index_near(g);
    if (k != -1) set_point(k, rounded(p));
}

void EDG_POLYLINE::drag_point(QPointF g, QPointF p) {
    const int k = point_index_near(g);
    if (k != -1) {
        set_point(k, rounded(p));
        return;
    }
    const int s = segment_index_at_coordinate(g);
    if (s == -1) return;
    points_.insert(s, rounded(p));  // becomes place s + 1
    straight_ = false;
}

bool EDG_POLYLINE::in_segment_box(int px, int py, int x1, int y1, int x2, int y2, int t) {
    return std::min(x1, x2) - t <= px && px <= std::max(x1, x2) + t && std::min(y1, y2) - t <= py &&
           py <= std::max(y1, y2) + t;
}

int EDG_POLYLINE::line_distance(int px, int py, int x1, int y1, int x2, int y2) {
    // 64-bit numerator: diagram coordinates multiplied together overflow int.
    const std::int64_t numerator =
        std::int64_t(y1 - y2) * px + std::int64_t(x2 - x1) * py + std::int64_t(x1) * y2 - std::int64_t(y1) * x2;
    const double length = std::sqrt(std::pow(double(y2 - y1), 2.0) + std::pow(double(x2 - x1), 2.0));
    if (length == 0.0) return 0;
    return int(double(numerator < 0 ? -numerator : numerator) / length);
}

int EDG_POLYLINE::segment_index_at(int x, int y) const {
    for (int j = 1; j < points_.size(); ++j) {
        const QPoint& a = points_[j - 1];
        const QPoint& b = points_[j];
        if (in_segment_box(x, y, a.x(), a.y(), b.x(), b.y(), grab_tolerance) &&
            line_distance(x, y, a.x(), a.y(), b.x(), b.y()) <= grab_tolerance)
            return j;
    }
    return -1;
}

int EDG_POLYLINE::segment_index_at_coordinate(QPointF u) const {
    const QPoint c = rounded(u);
    return segment_index_at(c.x(), c.y());
}

QRect EDG_POLYLINE::bounding_rect() const {
    if (points_.isEmpty()) return QRect(0, 0, 0, 0);
    int left = points_[0].x(), right = left + 1;
    int top = points_[0].y(), bottom = top + 1;
    for (int i = 1; i < points_.size(); ++i) {
        left = std::min(left, points_[i].x());
        right = std::max(right, points_[i].x());
        top = std::min(top, points_[i].y());
        bottom = std::max(bottom, points_[i].y());
    }
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

QPoint EDG_POLYLINE::half_size_point() const {
    if (points_.isEmpty()) return QPoint(0, 0);
    const QRect r = bounding_rect();
    return QPoint(r.width() / 2, r.height() / 2);
}
