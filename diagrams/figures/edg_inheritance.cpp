/*
 * Connects a sub type's box to its super type through a triangle shared by the lines that arrive
 * on the same side. The sub end sits directly on the sub box, while the super end is handed to the
 * super box, which chooses a side and the cluster there. A cluster puts one end of its own into
 * the box's side list, so the triangle takes a single place among the other lines, and starts its
 * joined lines at the joint. Both ends are released before either is attached again.
 */
#include "diagrams/figures/edg_inheritance.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------
// EDG_INHERITANCE

EDG_INHERITANCE::EDG_INHERITANCE(MM_INHERITANCE* inheritance, EDG_O_TYPE* super_type, EDG_O_TYPE* sub_type)
    : mm_element(inheritance), super_type(super_type), sub_type(sub_type), super_line(QPoint(0, 0), sub_type),
      sub_line(QPoint(0, 0), super_type) {
    // The figure enters both inheritance lists itself. Its detach leaves these entries in place,
    // so they have to be removed separately with remove_inheritance.
    super_type->add_inheritance(this);
    sub_type->add_inheritance(this);
    polyline_.append(super_line.raster);
    polyline_.append(sub_line.raster);
    super_line.set_polyline(&polyline_);
    super_line.set_first(true);
    sub_line.set_polyline(&polyline_);
    sub_line.set_first(false);
    detach();
    // The sub end goes first: attach_inheritance reads the super end's neighbour, which on this
    // two-point line is the point placed here.
    sub_type->attach_line_facing(&sub_line);
    super_type->attach_inheritance(this);
}

QPoint EDG_INHERITANCE::center() const {
    return QPoint((super_line.raster.x() + sub_line.raster.x()) / 2, (super_line.raster.y() + sub_line.raster.y()) / 2);
}

// At least 10, so an upright line keeps some extent: ends at x 120 and 123 give 10, not 3.
int EDG_INHERITANCE::width() const { return std::max(std::abs(super_line.raster.x() - sub_line.raster.x()), 10); }

int EDG_INHERITANCE::height() const { return std::max(std::abs(super_line.raster.y() - sub_line.raster.y()), 10); }

void EDG_INHERITANCE::layout() {
    super_type->release_inheritance(this);
    sub_type->detach_line(&sub_line);
    // The sub end still faces the cluster of the previous attachment. That pointer stays valid
    // because releasing a cluster empties it without destroying it.
    sub_type->attach_line_facing(&sub_line);
    super_type->attach_inheritance(this);
}

void EDG_INHERITANCE::detach() {
    super_type->release_inheritance(this);
    sub_type->detach_line(&sub_line);
}

void EDG_INHERITANCE::draw(DRAW_CONTEXT& context) {
    const bool selected = is_selected || (super_type && super_type->is_selected);
    context.canvas.set_pen(selected ? red() : black());
    context.canvas.set_brush(QColor());
    context.canvas.draw_polyline(context.zoomed(polyline_.points()));
}

// ---------------------------------------------------------------------------
// EDG_CLUSTER

EDG_CLUSTER::EDG_CLUSTER(EDG_INHERITANCE* inheritance, int position)
    : mm_element(inheritance->super_type->mm_element), edg_o_type(inheritance->super_type),
      sortable_line(QPoint(0, 0), nullptr), position(position) {
    // The cluster's end shares the first point of a joined line. Spreading the side writes the tip
    // into that point, and layout then overwrites it with the joint.
    sortable_line.set_polyline(&inheritance->super_polyline());
    sortable_line.set_first(true);
}

// Whole-number mean: a top triangle with its tip at (100, 50) has base corners (85, 35) and (115,
// 35), which gives (100, 40).
QPoint EDG_CLUSTER::joint() const {
    const int x = coordinates[0].x() + coordinates[1].x() + coordinates[2].x();
    const int y = coordinates[0].y() + coordinates[1].y() + coordinates[2].y();
    return QPoint(x / 3, y / 3);
}

void EDG_CLUSTER::add_line(EDG_SORTABLE_LINE* line) {
    // Read before place_at overwrites that point. It serves as the tip until layout sets all three
    // corners.
    if (line->polyline && !line->polyline->is_empty()) coordinates[0] = line->polyline->first_point();
    raster.extend(line);
    line->place_at(joint());
}

void EDG_CLUSTER::layout() {
    // Comes before the empty check, so a cluster that has lost its lines also gives up its place
    // on the side.
    edg_o_type->detach_line(&sortable_line);
    if (raster.is_empty()) return;
    EDG_O_TYPE& box = *edg_o_type;
    switch (position) {
        case 1:
            box.upper_raster.insert_by_x(&sortable_line);
            sortable_line.set_raster_orientation(RASTER_CST::upper_side);
            box.spread_upper_side();
            break;
        case 2:
            box.left_raster.insert_by_y(&sortable_line);
            sortable_line.set_raster_orientation(RASTER_CST::left_side);
            box.spread_left_side();
            break;
        case 3:
            box.lower_raster.insert_by_x(&sortable_line);
            sortable_line.set_raster_orientation(RASTER_CST::lower_side);
            box.spread_lower_side();
            break;
        default:
            box.right_raster.insert_by_y(&sortable_line);
            sortable_line.set_raster_orientation(RASTER_CST::right_side);
            box.spread_right_side();
            break;
    }
    // The tip is known only now, since the spread above shares the side out among all its ends.
    const QPoint t = sortable_line.raster;
    coordinates[0] = t;
    // The base lies 15 outward from the side and is 30 long. On the left side a tip at (40, 60)
    // gives (25, 45) and (25, 75), with the joint at (30, 60).
    switch (position) {
        case 1:
            coordinates[1] = t + QPoint(-15, -15);
            coordinates[2] = t + QPoint(15, -15);
            break;
        case 2:
            coordinates[1] = t + QPoint(-15, -15);
            coordinates[2] = t + QPoint(-15, 15);
            break;
        case 3:
            coordinates[1] = t + QPoint(-15, 15);
            coordinates[2] = t + QPoint(15, 15);
            break;
        default:
            coordinates[1] = t + QPoint(15, -15);
            coordinates[2] = t + QPoint(15, 15);
            break;
    }
    const QPoint j = joint();
    for (EDG_SORTABLE_LINE* line : raster) line->place_at(j);
}

void EDG_CLUSTER::draw(DRAW_CONTEXT& context) {
    if (raster.is_empty()) return;
    const bool total = mm_element && mm_element->specialisation_total;
    const bool selected = edg_o_type && edg_o_type->is_selected;
    context.canvas.set_brush(total ? black() : white());
    context.canvas.set_pen(selected ? red() : black());
    context.canvas.draw_polygon(context.zoomed(QVector<QPoint>{coordinates[0], coordinates[1], coordinates[2]}));
    context.canvas.set_brush(QColor());
}
