#pragma once

// The line from a sub type's box towards its super type, and the triangle on
// a side of the super type's box where the lines of its sub types join.

#include "diagrams/figures/edg_lines.h"
#include "diagrams/figures/edg_o_type.h"

#include <array>

class EDG_INHERITANCE : public EDG_OBJECT {
public:
    // Makes both ends on one new polyline, adds the figure to both boxes'
    // inheritance lists and attaches the ends: the sub end facing the super
    // type, the super end into a cluster of the super type.
    EDG_INHERITANCE(MM_INHERITANCE* inheritance, EDG_O_TYPE* super_type, EDG_O_TYPE* sub_type);

    MM_INHERITANCE* mm_element;
    EDG_O_TYPE* super_type;
    EDG_O_TYPE* sub_type;
    EDG_SORTABLE_LINE super_line;  // first point: the joint of its cluster
    EDG_SORTABLE_LINE sub_line;  // last point: on a side of the sub box

    MM_ELEMENT* element() const override { return mm_element; }
    EDG_POLYLINE& super_polyline() { return polyline_; }
    const EDG_POLYLINE& super_polyline() const { return polyline_; }
    // The midpoint of the two attachment points.
    QPoint center() const override;
    int width() const override;
    int height() const override;
    bool contains(QPoint p) const override { return polyline_.is_on_line(p.x(), p.y()); }
    void move_by(int dx, int dy) override { polyline_.translate(dx, dy); }
    // The sub end turned towards the cluster's joint, the super end into the
    // cluster of the side it reaches.
    void layout() override;
    void draw(DRAW_CONTEXT& context) override;
    // Takes both ends off their cluster and side.
    void detach();

private:
    EDG_POLYLINE polyline_;
};

class EDG_CLUSTER : public EDG_OBJECT {
public:
    // An empty cluster of the inheritance's super type on a side (1 top,
    // 2 left, 3 bottom, 4 right) whose own end shares the inheritance's line.
    EDG_CLUSTER(EDG_INHERITANCE* inheritance, int position);

    MM_OBJECT_TYPE* mm_element;  // the super type
    EDG_O_TYPE* edg_o_type;
    EDG_SORTED_LINE_LIST raster;  // the super ends of the lines that join here
    std::array<QPoint, 3> coordinates{};  // the tip on the side, then the base corners
    EDG_SORTABLE_LINE sortable_line;  // the cluster's own end on the side
    int position;

    MM_ELEMENT* element() const override { return mm_element; }
    QPoint tip() const { return coordinates[0]; }
    QPoint apex() const { return tip(); }
    // The mean of the three corners.
    QPoint joint() const;
    QPoint center() const override { return joint(); }
    int width() const override { return 30; }
    int height() const override { return 30; }
    void move_by(int, int) override {}
    void remove_line(const EDG_SORTABLE_LINE* line) { raster.remove(line); }
    void add_line(EDG_SORTABLE_LINE* line);
    // Puts its own end on its side (none while no line joins), places the
    // triangle and starts every joined line at the joint.
    void layout() override;
    // Nothing while no line joins.
    void draw(DRAW_CONTEXT& context) override;
};
