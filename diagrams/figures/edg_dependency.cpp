/*
 * Draws a dependency as a polyline between two boxes and keeps its labels and end marks in step
 * with it. The constructor registers both line ends and both cardinality labels with the boxes as
 * raw pointers into the figure, and detach takes them back. A layout attaches the ends again
 * first, because the arrow, the straightening and the place of the name are derived from the
 * points this gives. Drawing then shows either the dot and arrow head or the two cardinality
 * labels, depending on the notation in the context.
 */
#include "diagrams/figures/edg_dependency.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// Built on the first call, because the font comes from QGuiApplication, which is not set up yet
// when namespace-scope objects are constructed.
const QFontMetrics& name_metrics() {
    static const QFontMetrics metrics(EDG_NAME_BOX::font());
    return metrics;
}

const QFontMetrics& card_metrics() {
    static const QFontMetrics metrics(EDG_CARD_BOX::font());
    return metrics;
}

// A missing figure or element gives an empty name, so measuring and drawing need no null checks of
// their own.
QString dependency_name(const EDG_DEPENDENCY* figure) {
    return figure && figure->mm_element ? figure->mm_element->name() : QString();
}

}  // namespace

// ---------------------------------------------------------------------------
// Labels

const QFont& EDG_NAME_BOX::font() {
    static const QFont font = QGuiApplication::font();
    return font;
}

int EDG_NAME_BOX::width() const { return measured_name_.width(name_metrics(), dependency_name(edg_dependency)); }

int EDG_NAME_BOX::height() const { return name_metrics().height(); }

// QRect built from two corners includes both of them. With width 50, height 16 and descent 4 it
// runs from (0, -16) to (50, 4), so QRect itself reports 51 by 21.
QRect EDG_NAME_BOX::extent() const { return QRect(QPoint(0, -height()), QPoint(width(), name_metrics().descent())); }

bool EDG_NAME_BOX::has_point(QPoint p) const {
    return coord.x() <= p.x() && p.x() <= coord.x() + width() && coord.y() - height() <= p.y() && p.y() <= coord.y();
}

void EDG_NAME_BOX::draw(DRAW_CONTEXT& context) const {
    // The name turns red with its own selection or the line's. Selecting the master box reddens
    // the line in EDG_DEPENDENCY::draw but not the name.
    const bool red_label = is_selected || (edg_dependency && edg_dependency->is_selected);
    context.canvas.set_pen(red_label ? red() : black());
    context.canvas.draw_text(context.zoomed(coord), measured_name_.shown(dependency_name(edg_dependency)));
}

const QFont& EDG_CARD_BOX::font() {
    static const QFont font = QGuiApplication::font();
    return font;
}

void EDG_CARD_BOX::update_label() {
    const MM_DEPENDENCY* d = edg_dependency ? edg_dependency->mm_element : nullptr;
    // The master end reads "1" whatever the element says; a label without an element falls back to
    // the same text.
    if (is_master || !d) {
        label = QStringLiteral("1");
        return;
    }
    label = QString(QLatin1Char(d->min_char())) + QStringLiteral("..") + QLatin1Char(d->max_char());
}

// Refreshes the label before measuring, so the width fits the element's present cardinality. This
// is why neither width nor has_point is const.
int EDG_CARD_BOX::width() {
    update_label();
    return card_metrics().horizontalAdvance(label);
}

int EDG_CARD_BOX::height() const { return card_metrics().height(); }

bool EDG_CARD_BOX::has_point(QPoint p) {
    const int w = width();
    return coord.x() <= p.x() && p.x() <= coord.x() + w && coord.y() - height() <= p.y() && p.y() <= coord.y();
}

void EDG_CARD_BOX::draw(DRAW_CONTEXT& context) {
    update_label();
    context.canvas.set_pen(is_selected ? red() : black());
    // A selected label is tied to its own end of the line by a stroke, which shows which end it
    // belongs to.
    if (is_selected && edg_dependency) {
        const EDG_SORTABLE_LINE& end = is_master ? edg_dependency->master_line : edg_dependency->dependent_line;
        context.canvas.draw_line(context.zoomed(coord), context.zoomed(end.raster));
    }
    context.canvas.draw_text(context.zoomed(coord), label);
}

// ---------------------------------------------------------------------------
// The line

EDG_DEPENDENCY::EDG_DEPENDENCY(MM_DEPENDENCY* dependency, EDG_O_TYPE* master, EDG_O_TYPE* dependent)
    : mm_element(dependency), master(master), dependent(dependent), master_line(QPoint(0, 0), dependent),
      dependent_line(QPoint(0, 0), master) {
    // Both points must exist before the ends are attached, since place_at writes into the polyline
    // only when it has points. The order of the two appends makes the master end the first point,
    // matching the set_first flags.
    polyline_.append(master_line.raster);
    polyline_.append(dependent_line.raster);
    master_line.set_polyline(&polyline_);
    master_line.set_first(true);
    dependent_line.set_polyline(&polyline_);
    dependent_line.set_first(false);
    master_line.set_card_box(&master_card);
    master->add_card_box(&master_card);
    dependent_line.set_card_box(&dep_card);
    dependent->add_card_box(&dep_card);
    // The polyline points are still at the origin, so the side is chosen from the centre of the
    // other box. Both boxes must be non-null here.
    master->attach_line_facing(&master_line);
    dependent->attach_line_facing(&dependent_line);
    // Needs the attachment point and side code that the attaching above has just stored in the
    // end.
    place_boxes(master_line);
    place_boxes(dependent_line);
}

QPoint EDG_DEPENDENCY::center() const {
    const QRect r = polyline_.bounding_rect();
    return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

void EDG_DEPENDENCY::layout() {
    // Both ends leave their side lists first: insertion does not look for duplicates, so an end
    // attached twice would take two places on the side.
    master->detach_line(&master_line);
    dependent->detach_line(&dependent_line);
    master->attach_line(&master_line);
    // On a two-point line the master's new point is the neighbour by which the dependent end now
    // chooses its side, so swapping the two calls can change the result.
    dependent->attach_line(&dependent_line);
    if (mm_element && mm_element->many) compute_arrow(arrow_angle());
    polyline_.straighten();
    place_name_box();
}

void EDG_DEPENDENCY::place_name_box() {
    // Points are counted from 1, so the first segment runs from point 1 to point 2.
    if (polyline_.count() < 2) return;
    const QPoint p1 = polyline_.point(1), p2 = polyline_.point(2);
    // For a segment from (100, 50) to (200, 50) and a name 40 by 16 this gives (130, 42). As the
    // coordinate is the baseline, the text then stands just above a horizontal line.
    const QPoint beside((p1.x() + p2.x()) / 2 - name_box.width() / 2, (p1.y() + p2.y()) / 2 - name_box.height() / 2);
    // A short first segment puts the dot under the name; the name then
    // moves as little as it must, if it can off both boxes and its own line
    // too, and rather on along the line than back.
    LABEL_CLEARANCE clearance;
    clearance.extent = name_box.extent();
    clearance.marks = end_mark_areas();
    // Only the end marks can push the name away from its usual place; boxes and line are added
    // below, once a search is needed.
    if (clearance.clears_marks(beside)) {
        name_box.coord = beside;
        return;
    }
    for (const EDG_O_TYPE* box : {master, dependent})
        if (box) clearance.keep_off.emplace_back(QPoint(box->left(), box->top()), QPoint(box->right(), box->bottom()));
    clearance.keep_off_lines = {polyline_.points()};
    // Coinciding points have no direction to prefer.
    if (p1 != p2) clearance.preferred = QPointF(p2 - p1);
    // The search runs again when the wanted place or anything in the clearance differs, including
    // the label's extent after a rename.
    if (!last_name_place_ || last_name_place_->wanted != beside || !(last_name_place_->clearance == clearance))
        last_name_place_ = std::make_unique<NAME_PLACE>(NAME_PLACE{clearance, beside, clearance.place(beside)});
    name_box.coord = last_name_place_->placed;
}

std::vector<QRect> EDG_DEPENDENCY::end_mark_areas() const {
    // The dot as drawn: diameter 14 around the end, and its outline.
    const QPoint m = master_line.raster;
    std::vector<QRect> areas{QRect(m - QPoint(7, 7), m + QPoint(7, 7))};
    if (mm_element && mm_element->many) {
        // Computed from the current points instead of read from arrow_coords, which layout fills
        // before the line is straightened.
        const std::array<QPoint, 3> head = arrow_head(arrow_angle());
        // Given a braced list, std::minmax returns values and not references, so the bindings
        // outlive the list.
        const auto [min_x, max_x] = std::minmax({head[0].x(), head[1].x(), head[2].x()});
        const auto [min_y, max_y] = std::minmax({head[0].y(), head[1].y(), head[2].y()});
        areas.emplace_back(QPoint(min_x, min_y), QPoint(max_x, max_y));
    }
    return areas;
}

void EDG_DEPENDENCY::place_boxes(const EDG_SORTABLE_LINE& end) {
    EDG_CARD_BOX* box = end.card_box;
    if (!box) return;
    const QPoint r = end.raster;
    // The label's coordinate is the left end of its baseline, hence the extra width on the left
    // and height below. For an end at (100, 80), a label 24 wide on the left side starts at (66,
    // 80); one 16 high on the lower side has its baseline at 106 and its top at 90.
    switch (end.raster_orientation) {
        case upper_side: box->coord = QPoint(r.x(), r.y() - 10); break;
        case left_side: box->coord = QPoint(r.x() - box->width() - 10, r.y()); break;
        case right_side: box->coord = QPoint(r.x() + 10, r.y()); break;
        default: box->coord = QPoint(r.x(), r.y() + box->height() + 10); break;
    }
}

// The cardinality labels are not shifted here, because EDG_O_TYPE::move carries along those
// registered with the box.
void EDG_DEPENDENCY::move(int dx, int dy) {
    polyline_.translate(dx, dy);
    name_box.coord += QPoint(dx, dy);
}

// Both boxes must still exist. It also leaves their dependency lists, which the constructor did
// not enter.
void EDG_DEPENDENCY::detach() {
    master->detach_line(&master_line);
    dependent->detach_line(&dependent_line);
    master->remove_dependency(this);
    dependent->remove_dependency(this);
    master->remove_card_box(&master_card);
    dependent->remove_card_box(&dep_card);
}

// Coinciding points count as 1 apart so that arrow_angle can divide by the result.
double EDG_DEPENDENCY::distance(QPoint p, QPoint q) {
    const double d = std::hypot(double(p.x() - q.x()), double(p.y() - q.y()));
    return d == 0.0 ? 1.0 : d;
}

double EDG_DEPENDENCY::arrow_angle() const {
    const QPoint d = dependent_line.raster;
    const QPoint p = polyline_.count() == 2 ? master_line.raster : polyline_.point(polyline_.count() - 1);
    const double length = distance(p, d);
    // Rounding may put the cosine a hair outside [-1, 1].
    const double cx = std::clamp((p.x() - d.x()) / length, -1.0, 1.0);
    // Screen y grows downward, so the difference is turned round to count upward.
    const double sy = (d.y() - p.y()) / length;
    // The arc cosine covers just the upper half turn; a negative sine mirrors it into the lower
    // half. With the dependent end at (100, 100) and the next point at (100, 160), the cosine is 0
    // and the sine -1, so pi/2 becomes 3/2 pi.
    const double a = std::acos(cx);
    return sy < 0 ? 2 * M_PI - a : a;
}

void EDG_DEPENDENCY::compute_arrow(double angle) { arrow_coords = arrow_head(angle); }

// The barbs lie 12 units back along the line, 0.3 radians to either side, and are cut to whole
// units. For an end at (100, 100) and angle 0 they are (111, 103) and (111, 96).
std::array<QPoint, 3> EDG_DEPENDENCY::arrow_head(double angle) const {
    const QPoint e = polyline_.is_empty() ? dependent_line.raster : polyline_.last_point();
    return {dependent_line.raster,
            QPoint(int(e.x() + 12 * std::cos(angle - 0.3)), int(e.y() - 12 * std::sin(angle - 0.3))),
            QPoint(int(e.x() + 12 * std::cos(angle + 0.3)), int(e.y() - 12 * std::sin(angle + 0.3)))};
}

void EDG_DEPENDENCY::draw(DRAW_CONTEXT& context) {
    CANVAS& canvas = context.canvas;
    const QColor& colour = (master && master->is_selected) || is_selected ? red() : black();
    canvas.set_pen(colour);
    canvas.set_brush(QColor());
    canvas.draw_polyline(context.zoomed(polyline_.points()));
    name_box.draw(context);
    if (context.vorane_notation) {
        const QPoint m = master_line.raster;
        const QRect circle(context.zoomed(m.x() - 7), context.zoomed(m.y() - 7), context.zoomed(14),
                           context.zoomed(14));
        canvas.set_pen(colour);
        // An optional dependency shows a white dot with a coloured outline, others a filled one.
        canvas.set_brush(mm_element && mm_element->optional ? white() : colour);
        canvas.draw_ellipse(circle);
        if (mm_element && mm_element->many) {
            // Computed again so that the head follows the ends as they stand at this drawing.
            compute_arrow(arrow_angle());
            canvas.set_brush(colour);
            canvas.draw_polygon(context.zoomed(QVector<QPoint>{arrow_coords[0], arrow_coords[1], arrow_coords[2]}));
        }
        // Puts back the brush used for the polyline, so the fill of the marks does not carry over
        // to the next shape.
        canvas.set_brush(QColor());
    } else {
        dep_card.draw(context);
        master_card.draw(context);
    }
}
