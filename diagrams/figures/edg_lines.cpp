/*
 * Moves the ends of shared polylines and keeps them in order along the side of a box. An end
 * reaches its extremity of the polyline through the first flag, and place_at writes the raster
 * point and the polyline point together. The lists hold borrowed pointers, and ordered insertion
 * compares polyline points, not raster points, so the polyline must be set before a line is
 * inserted.
 */
#include "diagrams/figures/edg_lines.h"

#include "diagrams/figures/edg_object.h"

#include <algorithm>

QPoint EDG_SORTABLE_LINE::figure_position() const { return edg_object ? edg_object->center() : QPoint(); }

QPoint EDG_SORTABLE_LINE::end_point() const {
    if (!polyline || polyline->is_empty()) return raster;
    return first ? polyline->first_point() : polyline->last_point();
}

// Points count from 1: of four points the first end gets point 2 and the last end point 3. A line
// with fewer than two points has no neighbour and answers with its own end.
QPoint EDG_SORTABLE_LINE::neighbour_point() const {
    if (!polyline || polyline->count() < 2) return end_point();
    return first ? polyline->point(2) : polyline->point(polyline->count() - 1);
}

void EDG_SORTABLE_LINE::place_at(QPoint p) {
    raster = p;
    if (!polyline || polyline->is_empty()) return;
    polyline->set_point(first ? 1 : polyline->count(), p);
}

namespace {

// This line's point and the other's point as precedes_by_x/y compare them.
bool ordered_points(const EDG_SORTABLE_LINE& self, const EDG_SORTABLE_LINE& other, QPoint& mine, QPoint& theirs) {
    // A line without points precedes nothing, so it is inserted at the back.
    if (!self.polyline || self.polyline->is_empty() || !other.polyline || other.polyline->is_empty()) return false;
    mine = self.first ? self.polyline->first_point() : self.polyline->last_point();
    theirs = self.first ? other.polyline->last_point() : other.polyline->first_point();
    return true;
}

// Scans from the front because the comparison sets one end of a line against the opposite end of
// another. That is no consistent ordering, so a sort or binary search could not rely on it. A new
// point at 120 against 80 and 150 goes between the two.
template <class BEFORE>
void insert_ordered(std::vector<EDG_SORTABLE_LINE*>& lines, EDG_SORTABLE_LINE* line, BEFORE before) {
    for (auto i = lines.begin(); i != lines.end(); ++i)
        if (before(*line, **i)) {
            lines.insert(i, line);
            return;
        }
    lines.push_back(line);
}

}  // namespace

bool EDG_SORTABLE_LINE::precedes_by_x(const EDG_SORTABLE_LINE& other) const {
    QPoint mine, theirs;
    return ordered_points(*this, other, mine, theirs) && mine.x() < theirs.x();
}

bool EDG_SORTABLE_LINE::precedes_by_y(const EDG_SORTABLE_LINE& other) const {
    QPoint mine, theirs;
    return ordered_points(*this, other, mine, theirs) && mine.y() < theirs.y();
}

void EDG_SORTED_LINE_LIST::insert_by_x(EDG_SORTABLE_LINE* line) {
    insert_ordered(lines_, line,
                   [](const EDG_SORTABLE_LINE& a, const EDG_SORTABLE_LINE& b) { return a.precedes_by_x(b); });
}

void EDG_SORTED_LINE_LIST::insert_by_y(EDG_SORTABLE_LINE* line) {
    insert_ordered(lines_, line,
                   [](const EDG_SORTABLE_LINE& a, const EDG_SORTABLE_LINE& b) { return a.precedes_by_y(b); });
}

bool EDG_SORTED_LINE_LIST::remove(const EDG_SORTABLE_LINE* line) {
    auto i = std::find(lines_.begin(), lines_.end(), line);
    if (i == lines_.end()) return false;
    lines_.erase(i);
    return true;
}

bool EDG_SORTED_LINE_LIST::has(const EDG_SORTABLE_LINE* line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void EDG_SORTED_LINE_LIST::insert_at(int place, EDG_SORTABLE_LINE* line) {
    // A negative place also means the end: with three lines held, both -1 and 5 append.
    if (place < 0 || place > count()) place = count();
    lines_.insert(lines_.begin() + place, line);
}

int EDG_SORTED_LINE_LIST::place_of(const EDG_SORTABLE_LINE* line) const {
    auto i = std::find(lines_.begin(), lines_.end(), line);
    return i == lines_.end() ? -1 : int(i - lines_.begin());
}
