/*
 * Creates, drops and arranges the figures of one dependency graph. Adding an element makes its
 * figure and, if a layout was kept for that element, restores its geometry and its position in the
 * list. Dropping records the layout first and only then unhooks and removes the figure. Lines
 * refer to the boxes at their ends, so boxes must be added before their lines, and a box that goes
 * takes its lines with it.
 */
#include "diagrams/figures/edg_db.h"

namespace {

// Tests the figure's centre, not its outline: a large box that merely overlaps the rectangle is
// outside. The minimum must not exceed the maximum, or nothing is inside.
template <class T>
bool inside(const T* f, int x_min, int y_min, int x_max, int y_max) {
    const QPoint c = f->center();
    return x_min <= c.x() && c.x() <= x_max && y_min <= c.y() && c.y() <= y_max;
}

}  // namespace

EDG_DB::~EDG_DB() = default;

// Without a click, new figures go to (100,100), (140,180), (180,260) and so on. A click stays in
// force and leaves the running point alone, so figures added one after another land on the same
// spot until another click is set.
QPoint EDG_DB::new_figure_position() {
    if (last_clicked_coordinate) return *last_clicked_coordinate;
    const QPoint p(new_x_coord, new_y_coord);
    new_x_coord += 40;
    new_y_coord += 80;
    return p;
}

// Layouts are keyed by address, and a new element may be allocated where a destroyed one was.
// Comparing the ids keeps it from inheriting that layout. The entry stays after use and is
// overwritten at the next drop.
const EDG_DB::KEPT_LAYOUT* EDG_DB::kept_for(const MM_ELEMENT* e) const {
    auto k = kept_.find(e);
    return k != kept_.end() && e && k->second.id == e->id ? &k->second : nullptr;
}

EDG_O_TYPE* EDG_DB::add_o_type(MM_OBJECT_TYPE* o_type) {
    if (!o_type) return nullptr;
    auto figure = std::make_unique<EDG_O_TYPE>(o_type);
    if (const KEPT_LAYOUT* k = kept_for(o_type)) {
        figure->set_center(k->center);
        figure->set_is_contract(k->is_contract);
        return put_back(o_type_list, k, std::move(figure));
    }
    // Asked for only when no layout is kept, so a returning box does not advance the running
    // point.
    figure->set_center(new_figure_position());
    return o_type_list.append(std::move(figure));
}

EDG_COMMENT* EDG_DB::add_comment(MM_COMMENT* comment) {
    if (!comment) return nullptr;
    auto figure = std::make_unique<EDG_COMMENT>(comment);
    if (const KEPT_LAYOUT* k = kept_for(comment)) {
        figure->set_center(k->center);
        return put_back(comment_list, k, std::move(figure));
    }
    figure->set_center(new_figure_position());
    return comment_list.append(std::move(figure));
}

// Returns null, leaving the lists unchanged, when an end or its box is missing.
EDG_DEPENDENCY* EDG_DB::add_dependency(MM_DEPENDENCY* dependency) {
    if (!dependency || !dependency->master || !dependency->dependent) return nullptr;
    EDG_O_TYPE* master = o_type_list.first_with_id(dependency->master->id);
    EDG_O_TYPE* dependent = o_type_list.first_with_id(dependency->dependent->id);
    if (!master || !dependent) return nullptr;
    auto figure = std::make_unique<EDG_DEPENDENCY>(dependency, master, dependent);
    const KEPT_LAYOUT* k = kept_for(dependency);
    if (k) {
        // A usable line needs two distinct entries for its ends; with fewer points the new figure
        // keeps the route it was made with, though its labels still return to their kept places.
        if (k->points.size() >= 2) {
            // Both ends go back where they sat, with the bends between them.
            EDG_DEPENDENCY& d = *figure;
            master->detach_line(&d.master_line);
            dependent->detach_line(&d.dependent_line);
            d.master_polyline().set_points(k->points);
            // The first point belongs to the master end and the last to the dependent end. Each
            // raster must match its point before the end is put back on a box.
            d.master_line.raster = d.master_polyline().first_point();
            d.dependent_line.raster = d.master_polyline().last_point();
            // If the box does not accept the kept side and place, the end is attached as for a new
            // line instead of being left loose.
            if (!master->put_back_line(&d.master_line, k->first_side, k->first_place))
                master->attach_line(&d.master_line);
            if (!dependent->put_back_line(&d.dependent_line, k->last_side, k->last_place))
                dependent->attach_line(&d.dependent_line);
        }
        figure->name_box.coord = k->name_coord;
        figure->master_card.coord = k->master_card;
        figure->dep_card.coord = k->dep_card;
    }
    // Ownership moves into the list here, so the boxes are given the raw pointer it returns. They
    // need it because remove_o_type finds the lines to drop through them.
    EDG_DEPENDENCY* raw = put_back(dependency_list, k, std::move(figure));
    master->add_dependency(raw);
    dependent->add_dependency(raw);
    return raw;
}

EDG_INHERITANCE* EDG_DB::add_inheritance(MM_INHERITANCE* inheritance) {
    if (!inheritance || !inheritance->super_type || !inheritance->sub_type) return nullptr;
    EDG_O_TYPE* super_type = o_type_list.first_with_id(inheritance->super_type->id);
    EDG_O_TYPE* sub_type = o_type_list.first_with_id(inheritance->sub_type->id);
    if (!super_type || !sub_type) return nullptr;
    auto figure = std::make_unique<EDG_INHERITANCE>(inheritance, super_type, sub_type);
    const KEPT_LAYOUT* k = kept_for(inheritance);
    if (k) {
        if (k->points.size() >= 2) {
            // Bends come back; the ends stay where the attachment put them.
            QVector<QPoint> points = k->points;
            // Works on a copy, so the kept layout stays as it was. Kept points (0,0), (50,0),
            // (50,80) with new ends (10,0) and (60,80) become (10,0), (50,0), (60,80).
            points.first() = figure->super_polyline().first_point();
            points.last() = figure->super_polyline().last_point();
            figure->super_polyline().set_points(points);
        }
    }
    return put_back(inheritance_list, k, std::move(figure));
}

// Everything is read before detach, since a detached end no longer has a side or place to record.
// When side_list gives null for an end, its place stays -1. The figure must not be used after the
// final remove.
void EDG_DB::drop_dependency(EDG_DEPENDENCY* figure) {
    KEPT_LAYOUT k;
    k.id = figure->mm_element ? figure->mm_element->id : 0;
    k.next = element_after(dependency_list, figure);
    k.points = figure->master_polyline().points();
    k.first_side = figure->master->side_holding(&figure->master_line);
    if (EDG_SORTED_LINE_LIST* side = figure->master->side_list(k.first_side))
        k.first_place = side->place_of(&figure->master_line);
    k.last_side = figure->dependent->side_holding(&figure->dependent_line);
    if (EDG_SORTED_LINE_LIST* side = figure->dependent->side_list(k.last_side))
        k.last_place = side->place_of(&figure->dependent_line);
    k.name_coord = figure->name_box.coord;
    k.master_card = figure->master_card.coord;
    k.dep_card = figure->dep_card.coord;
    keep(figure->mm_element, std::move(k));
    figure->detach();
    dependency_list.remove(figure);
}

// Unlike a dependency, only the points are kept, because add_inheritance takes the ends from the
// new attachment. Both boxes must forget the figure before the list lets go of it.
void EDG_DB::drop_inheritance(EDG_INHERITANCE* figure) {
    KEPT_LAYOUT k;
    k.id = figure->mm_element ? figure->mm_element->id : 0;
    k.next = element_after(inheritance_list, figure);
    k.points = figure->super_polyline().points();
    keep(figure->mm_element, std::move(k));
    figure->detach();
    figure->super_type->remove_inheritance(figure);
    figure->sub_type->remove_inheritance(figure);
    inheritance_list.remove(figure);
}

// Matching by id means the given element need not be the very object the figure shows. The layout
// is still filed under the figure's own element.
bool EDG_DB::remove_dependency(const MM_ELEMENT* e) {
    EDG_DEPENDENCY* figure = e ? dependency_list.first_with_id(e->id) : nullptr;
    if (!figure) return false;
    drop_dependency(figure);
    return true;
}

bool EDG_DB::remove_inheritance(const MM_ELEMENT* e) {
    EDG_INHERITANCE* figure = e ? inheritance_list.first_with_id(e->id) : nullptr;
    if (!figure) return false;
    drop_inheritance(figure);
    return true;
}

bool EDG_DB::remove_comment(const MM_ELEMENT* e) {
    EDG_COMMENT* figure = e ? comment_list.first_with_id(e->id) : nullptr;
    if (!figure) return false;
    KEPT_LAYOUT k;
    k.id = e->id;
    k.next = element_after(comment_list, figure);
    k.center = figure->center();
    keep(figure->mm_element, std::move(k));
    comment_list.remove(figure);
    return true;
}

bool EDG_DB::remove_o_type(const MM_ELEMENT* e) {
    EDG_O_TYPE* figure = e ? o_type_list.first_with_id(e->id) : nullptr;
    if (!figure) return false;
    // Lines that still touch the box would point at a dropped figure.
    while (!figure->dependencies.empty()) drop_dependency(figure->dependencies.back());
    while (!figure->inheritances.empty()) drop_inheritance(figure->inheritances.back());
    KEPT_LAYOUT k;
    k.id = e->id;
    // With boxes A, B, C, dropping B records C, and B later returns in front of C. If C has no
    // figure by then, B goes to the end.
    k.next = element_after(o_type_list, figure);
    k.center = figure->center();
    k.is_contract = figure->is_contract;
    keep(figure->mm_element, std::move(k));
    o_type_list.remove(figure);
    return true;
}

void EDG_DB::deselect_all() {
    o_type_list.deselect_all();
    dependency_list.deselect_all();
    inheritance_list.deselect_all();
    comment_list.deselect_all();
}

void EDG_DB::layout() {
    dependency_list.layout_all();
    o_type_list.layout_all();
    inheritance_list.layout_all();
}

void EDG_DB::draw(DRAW_CONTEXT& context) {
    inheritance_list.draw_all(context);
    o_type_list.draw_all(context);
    dependency_list.draw_all(context);
    comment_list.draw_all(context);
}

// Adds to the present selection without clearing it. A result of 0 can still mean that lines were
// selected, as only boxes and comments are counted.
int EDG_DB::select_in_rectangle(int x_min, int y_min, int x_max, int y_max) {
    int count = 0;
    for (EDG_O_TYPE* f : o_type_list)
        if (inside(f, x_min, y_min, x_max, y_max)) {
            f->select();
            ++count;
        }
    for (EDG_INHERITANCE* f : inheritance_list)
        if (inside(f, x_min, y_min, x_max, y_max)) f->select();
    for (EDG_DEPENDENCY* f : dependency_list)
        if (inside(f, x_min, y_min, x_max, y_max)) f->select();
    for (EDG_COMMENT* f : comment_list)
        if (inside(f, x_min, y_min, x_max, y_max)) {
            f->select();
            ++count;
        }
    return count;
}

void EDG_DB::move_selected(int dx, int dy) {
    for (EDG_O_TYPE* f : o_type_list)
        if (f->is_selected) f->move(dx, dy);
    // The whole polyline is shifted, bends and ends alike; an inheritance without one is skipped.
    for (EDG_INHERITANCE* f : inheritance_list)
        if (f->is_selected && f->super_line.polyline) f->super_line.polyline->translate(dx, dy);
    for (EDG_DEPENDENCY* f : dependency_list)
        if (f->is_selected) f->move(dx, dy);
    for (EDG_COMMENT* f : comment_list)
        if (f->is_selected) f->move_by(dx, dy);
}
