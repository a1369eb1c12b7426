#include "diagrams/figures/label_clearance.h"

#include <QLineF>

#include <algorithm>
#include <limits>

namespace {

int label_clearance_squared(QPoint p) { return p.x() * p.x() + p.y() * p.y(); }

// Every offset within the radius but (0, 0), nearest first; equally near
// ones by y, then x.
std::vector<QPoint> label_clearance_offsets_within(int r) {
    // Sorted by counting: the grid is walked by y, then x, once to count the
    // offsets at each distance and once to place them, so that offsets at
    // one distance keep the walk's order.
    std::vector<int> first_at(static_cast<std::size_t>(r * r + 2), 0);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (const int d = x * x + y * y; d != 0 && d <= r * r) ++first_at[static_cast<std::size_t>(d + 1)];
    for (std::size_t d = 1; d < first_at.size(); ++d) first_at[d] += first_at[d - 1];
    std::vector<QPoint> out(static_cast<std::size_t>(first_at.back()));
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (const int d = x * x + y * y; d != 0 && d <= r * r)
                out[static_cast<std::size_t>(first_at[static_cast<std::size_t>(d)]++)] = QPoint(x, y);
    return out;
}

// The offsets in the order of the search, out to a radius that grows as the
// searches need it, to at least `needed` offsets while the search radius
// allows: most labels find a place within a few points of the one wanted,
// and all offsets within the search radius are some 80,000 (640 KB). The
// offsets within a radius are the first ones of those within any larger
// radius, so a search goes on at the offset it had reached.
const std::vector<QPoint>& label_clearance_offsets(std::size_t needed) {
    thread_local std::vector<QPoint> offsets;
    thread_local int radius = 0;
    while (offsets.size() < needed && radius < LABEL_CLEARANCE::search_radius) {
        radius = radius == 0 ? 16 : std::min(2 * radius, LABEL_CLEARANCE::search_radius);
        offsets = label_clearance_offsets_within(radius);
    }
    return offsets;
}

}  // namespace

bool LABEL_CLEARANCE::segment_meets(QPoint a, QPoint b, const QRect& r) {
    if (r.isEmpty()) return false;
    if (r.contains(a) || r.contains(b)) return true;
    if (a == b) return false;
    const QLineF segment(a, b);
    const QPointF corners[4] = {QPointF(r.left(), r.top()), QPointF(r.right(), r.top()),
                                QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom())};
    for (int i = 0; i < 4; ++i)
        if (segment.intersects(QLineF(corners[i], corners[(i + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

bool LABEL_CLEARANCE::clears_marks(QPoint at) const {
    const QRect area = area_at(at).adjusted(-gap, -gap, gap, gap);
    return std::none_of(marks.begin(), marks.end(), [&](const QRect& m) { return area.intersects(m); });
}

namespace {

// The text points at which the label, with its gap, meets a rectangle:
// inclusive bounds, in plain integers for the search's many tests.
struct LABEL_CLEARANCE_ZONE {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

LABEL_CLEARANCE_ZONE label_clearance_zone(const QRect& r, const QRect& extent, int gap) {
    return {r.left() - gap - extent.right(), r.top() - gap - extent.bottom(), r.right() + gap - extent.left(),
            r.bottom() + gap - extent.top()};
}

}  // namespace

QPoint LABEL_CLEARANCE::place(QPoint wanted) const {
    if (clears_marks(wanted)) return wanted;
    std::vector<LABEL_CLEARANCE_ZONE> mark_zones, box_zones;
    for (const QRect& r : marks)
        if (!r.isEmpty()) mark_zones.push_back(label_clearance_zone(r, extent, gap));
    for (const QRect& r : keep_off)
        if (!r.isEmpty()) box_zones.push_back(label_clearance_zone(r, extent, gap));
    // A segment is looked at closely only where the label meets its bounds.
    struct SEGMENT { QPoint a, b; LABEL_CLEARANCE_ZONE zone; };
    std::vector<SEGMENT> segments;
    for (const QVector<QPoint>& line : keep_off_lines)
        for (int i = 1; i < line.size(); ++i) {
            const QPoint a = line[i - 1], b = line[i];
            const QRect bounds(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
            segments.push_back({a, b, label_clearance_zone(bounds, extent, gap)});
        }
    const auto clear = [&](QPoint at, bool keep_off_too) {
        const int x = at.x(), y = at.y();
        // A label moved off the top or left edge would be cut off.
        if (x + extent.left() < 0 || y + extent.top() < 0) return false;
        for (const LABEL_CLEARANCE_ZONE& z : mark_zones)
            if (z.holds(x, y)) return false;
        if (!keep_off_too) return true;
        for (const LABEL_CLEARANCE_ZONE& z : box_zones)
            if (z.holds(x, y)) return false;
        for (const SEGMENT& s : segments)
            if (s.zone.holds(x, y) && segment_meets(s.a, s.b, area_at(at).adjusted(-gap, -gap, gap, gap))) return false;
        return true;
    };
    for (const bool keep_off_too : {true, false}) {
        std::size_t i = 0;
        for (;;) {
            // The table holds its rings whole: it grows between two rings.
            const std::vector<QPoint>& offsets = label_clearance_offsets(i + 1);
            if (i >= offsets.size()) break;
            const int ring = label_clearance_squared(offsets[i]);
            bool found = false;
            QPoint best;
            double best_lean = -std::numeric_limits<double>::infinity();
            for (; i < offsets.size() && label_clearance_squared(offsets[i]) == ring; ++i) {
                const QPoint at = wanted + offsets[i];
                if (!clear(at, keep_off_too)) continue;
                const double lean = offsets[i].x() * preferred.x() + offsets[i].y() * preferred.y();
                if (!found || lean > best_lean) {
                    found = true;
                    best = at;
                    best_lean = lean;
                }
            }
            if (found) return best;
        }
    }
    // Nothing clear near enough: above every mark, or below them all when
    // that would leave the picture.
    int top = wanted.y() + extent.bottom(), bottom = wanted.y() + extent.top();
    for (const QRect& m : marks) {
        top = std::min(top, m.top());
        bottom = std::max(bottom, m.bottom());
    }
    const QPoint above(wanted.x(), top - gap - 1 - extent.bottom());
    if (above.y() + extent.top() >= 0) return above;
    return QPoint(wanted.x(), bottom + gap + 1 - extent.top());
}
