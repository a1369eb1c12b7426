#pragma once

// The ends of the EDG lines at the boxes and the ordered lists of line ends
// that each side of an object-type box keeps.

#include "diagrams/figures/edg_polyline.h"

#include <QPoint>

#include <vector>

class EDG_OBJECT;
class EDG_CARD_BOX;

// One end of a line: where it is attached, the figure at the other end (an
// object-type box or the cluster the line runs to), the shared polyline and
// which of its ends this is.
class EDG_SORTABLE_LINE {
public:
    EDG_SORTABLE_LINE(QPoint raster = QPoint(), EDG_OBJECT* edg_object = nullptr)
        : raster(raster), edg_object(edg_object) {}

    QPoint raster;  // the attachment point on the side
    EDG_OBJECT* edg_object = nullptr;  // the figure this end faces
    EDG_POLYLINE* polyline = nullptr;  // shared by both ends of one line
    EDG_CARD_BOX* card_box = nullptr;  // dependency ends only
    bool first = false;  // the polyline's first point, else its last
    int raster_orientation = 0;  // RASTER_CST side code

    void set_edg_object(EDG_OBJECT* o) { edg_object = o; }
    void set_polyline(EDG_POLYLINE* p) { polyline = p; }
    void set_card_box(EDG_CARD_BOX* b) { card_box = b; }
    void set_first(bool f) { first = f; }
    void set_raster_orientation(int o) { raster_orientation = o; }

    // The reference point of the figure at the other end (a box's centre, a
    // cluster's joint).
    QPoint figure_position() const;
    // This end's point of the polyline, and the point next to it.
    QPoint end_point() const;
    QPoint neighbour_point() const;
    // Puts this end of the polyline, and the raster point, at p.
    void place_at(QPoint p);

    // This end's point against the other line's point chosen by this end's
    // first flag: the other's last point when first, else its first point.
    bool precedes_by_x(const EDG_SORTABLE_LINE& other) const;
    bool precedes_by_y(const EDG_SORTABLE_LINE& other) const;
};

// The line ends of one side, in the order of the ordered insertions.
class EDG_SORTED_LINE_LIST {
public:
    // Before the first entry the new line precedes; at the end when none, so
    // equal lines keep their order of arrival.
    void insert_by_x(EDG_SORTABLE_LINE* line);
    void insert_by_y(EDG_SORTABLE_LINE* line);
    void extend(EDG_SORTABLE_LINE* line) { lines_.push_back(line); }
    // At the 0-based place (the end when beyond it).
    void insert_at(int place, EDG_SORTABLE_LINE* line);
    // The 0-based place of the line, or -1.
    int place_of(const EDG_SORTABLE_LINE* line) const;
    // Removes the first occurrence; false when the line is not held.
    bool remove(const EDG_SORTABLE_LINE* line);
    bool has(const EDG_SORTABLE_LINE* line) const;
    int count() const { return int(lines_.size()); }
    bool is_empty() const { return lines_.empty(); }
    EDG_SORTABLE_LINE* at(int i) const { return lines_[std::size_t(i)]; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    std::vector<EDG_SORTABLE_LINE*> lines_;
};
