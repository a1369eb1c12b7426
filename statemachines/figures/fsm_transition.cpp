/*
 * Routes, labels, hit-tests and draws the transition lines between state figures. A transition
 * owns a polyline of four control points whose outer two stand on raster points of its states; the
 * curve samples that polyline, and the label and the arrow head take their places from the samples
 * and the end points. Control points therefore have to be settled first, then the samples, then
 * the label. Raster points are shared state: a line that takes, moves or leaves one must keep the
 * point's occupancy and line in step with its own pointers. Geometry is kept unzoomed, and the
 * zoom is applied only while drawing.
 */
#include "statemachines/figures/fsm_transition.h"

#include "diagrams/figures/label_clearance.h"
#include "settings/visible_text.h"
#include "statemachines/figures/fsm_db.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
// Slightly more than a full turn in double precision; the folding of the angle in
// control_points_between() adds and subtracts this same value.
constexpr double two_pi_short = 6.28318531;  // the full turn as the angle rule writes it

// Drops the fraction toward zero, so 18.75 gives 18 and -3.7 gives -3; curve samples, control
// points and arrow wings all go through it.
int trunc_int(double v) { return static_cast<int>(std::trunc(v)); }

QPoint zoomed(QPoint p, int z) { return {fsm_zoomed(p.x(), z), fsm_zoomed(p.y(), z)}; }

// The parameters at which a curve is sampled: from 0 in steps of 0.1 added
// up, while at most 1 (eleven of them, the last just below 1).
struct FSM_SAMPLE_TIMES {
    double t[16];
    int count = 0;
    FSM_SAMPLE_TIMES() {
        // Steps of 0.1 are not exact in binary, so the end is found by comparing and not by a
        // fixed count; the bound of 16 keeps the writes inside the array.
        for (double v = 0.0; v <= 1.0 && count < 16; v += 0.1) t[count++] = v;
    }
};

const FSM_SAMPLE_TIMES& fsm_sample_times() {
    static const FSM_SAMPLE_TIMES times;
    return times;
}

// The labels' texts are measured here, each distinct text once.
TEXT_ADVANCES& fsm_label_advances() {
    static TEXT_ADVANCES advances(FSM_NAME_BOX::font());
    return advances;
}

const QFontMetrics& label_metrics() { return fsm_label_advances().metrics(); }

// Read once and kept, which agrees with the label font, itself taken once and never replaced.
int fsm_label_line_height() {
    static const int height = label_metrics().height();
    return height;
}

int fsm_label_descent() {
    static const int descent = label_metrics().descent();
    return descent;
}

}  // namespace

// ---- FSM_NAME_BOX -------------------------------------------------------------

const QFont& FSM_NAME_BOX::font() {
    // The application font is copied at the first call, so a later change of it does not reach the
    // labels or their cached measurements.
    static const QFont f = QGuiApplication::font();
    return f;
}

// This is the widest event name, not the widest method name that draw() writes; extent() takes
// both into account. With no transitions the width is 0.
int FSM_NAME_BOX::width() const {
    int w = 0;
    measured_labels_.resize(fsm_transition->mm_transition_list.size());
    std::size_t line = 0;
    for (const MM_TRANSITION* t : fsm_transition->mm_transition_list) {
        if (t->method && t->method->for_event())
            w = std::max(w, measured_labels_[line].width(fsm_label_advances(), t->method->for_event()->name()));
        // The slot advances even for a transition without a method or event, so that each cached
        // measurement stays paired with its position in the list.
        ++line;
    }
    return w;
}

int FSM_NAME_BOX::height() const {
    const int h = fsm_label_line_height();
    const int n = int(fsm_transition->mm_transition_list.size());
    // Lines after the first add their height and a gap of 5: with a line height of 14, three
    // transitions give 14 + 2 * 19 = 52. An empty list still counts as one line.
    return n >= 2 ? h + (n - 1) * (h + 5) : h;
}

// coord is the left end of the first baseline, so the box begins one line height above it. Points
// on the border count as inside.
bool FSM_NAME_BOX::contains(QPoint p) const {
    const int h = fsm_label_line_height();
    return coord.x() <= p.x() && p.x() <= coord.x() + width() && coord.y() - h <= p.y() &&
           p.y() <= coord.y() - h + height();
}

// The room the label needs, relative to coord, for keeping it clear of other figures. Its top is
// negative because the first line's text rises above the baseline.
QRect FSM_NAME_BOX::extent() const {
    const auto& list = fsm_transition->mm_transition_list;
    int w = width();
    measured_method_lines_.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->method) continue;
        QString text = visible_text(list[i]->method->name());
        // The same comma that draw() appends has to be measured too, or the extent would be
        // narrower than the text on the screen.
        if (i + 1 != list.size()) text += QLatin1Char(',');
        auto& [measured_text, measured_width] = measured_method_lines_[i];
        // A null QString compares equal to an empty one, so the isNull() test is what gets a fresh
        // slot measured even when its text is empty.
        if (measured_text.isNull() || measured_text != text) {
            measured_width = fsm_label_advances().advance(text);
            measured_text = text;
        }
        w = std::max(w, measured_width);
    }
    const int h = fsm_label_line_height();
    const int lines = std::max(1, int(list.size()));
    // The larger of the box height and the drawn lines, which stand 15 apart, counts. With line
    // height 14, descent 3 and three lines that is max(52 - 14, 30 + 3) = 38; with one line it is
    // max(0, 3) = 3.
    const int bottom = std::max(height() - h, 15 * (lines - 1) + fsm_label_descent());
    return QRect(QPoint(0, -h), QPoint(w, bottom));
}

void FSM_NAME_BOX::draw(CANVAS& canvas, int z) {
    canvas.set_pen(is_selected ? red() : black());
    QPoint pos = coord;
    const auto& list = fsm_transition->mm_transition_list;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MM_TRANSITION* t = list[i];
        // Found non-deterministic: this label and the ones after it are red.
        if (!t->non_determinism) canvas.set_pen(red());
        // A skipped transition does not advance pos, so the labels that are drawn follow each
        // other without gaps.
        if (!t->method || t->method->is_effectively_disabled()) continue;
        QString text = visible_text(t->method->name());
        if (i + 1 != list.size()) text += QLatin1Char(',');
        canvas.draw_text(zoomed(pos, z), text);
        pos.ry() += 15;
    }
    const QVector<QPoint>& samples = fsm_transition->bezier->discretisation;
    // With eleven samples, index 5 is the one at about t = 0.5, so a selected label is tied to the
    // middle of its curve.
    if (is_selected && samples.size() >= 6) canvas.draw_line(zoomed(coord, z), zoomed(samples[5], z));
}

// ---- FSM_BEZIER -------------------------------------------------------------------

void FSM_BEZIER::compute_discretisation() {
    // A cubic needs four control points. With fewer the samples are emptied, and the methods that
    // read them then place, hit or draw nothing.
    if (control->count() <= 3) {
        discretisation.clear();
        return;
    }
    const QPoint p1 = control->point(1), p2 = control->point(2), p3 = control->point(3), p4 = control->point(4);
    // Coefficients of the cubic as a polynomial in t, with p1 as the constant term. For x values
    // 0, 10, 30, 30 they are cx = 30, bx = 30, ax = -30, and t = 0.5 gives -3.75 + 7.5 + 15 =
    // 18.75, stored as 18.
    const double cx = 3.0 * (p2.x() - p1.x()), bx = 3.0 * (p3.x() - p2.x()) - cx, ax = p4.x() - p1.x() - cx - bx;
    const double cy = 3.0 * (p2.y() - p1.y()), by = 3.0 * (p3.y() - p2.y()) - cy, ay = p4.y() - p1.y() - cy - by;
    // The samples go into the curve's own array, which keeps its room from
    // one sampling to the next.
    const FSM_SAMPLE_TIMES& times = fsm_sample_times();
    discretisation.resize(times.count);
    QPoint* out = discretisation.data();
    for (int i = 0; i < times.count; ++i) {
        const double t = times.t[i];
        out[i] = {trunc_int(ax * t * t * t + bx * t * t + cx * t + p1.x()),
                  trunc_int(ay * t * t * t + by * t * t + cy * t + p1.y())};
    }
}

// Puts the label 20 units right of and below a sample near the middle, and searches for another
// place only when the arrow head is in the way there.
void FSM_BEZIER::place_name_box() {
    if (discretisation.size() < 2) return;
    // Eleven samples give index 4, the one at about t = 0.4, just before the middle. The test
    // above guarantees an index of at least 0.
    const QPoint p = discretisation[discretisation.size() / 2 - 1];
    const QPoint beside(p.x() + 20, p.y() + 20);
    const FSM_TRANSITION* t = fsm_name_box->fsm_transition;
    if (!t || !t->arrow || !t->to_state_raster_point) {
        fsm_name_box->set_position(beside.x(), beside.y());
        return;
    }
    // On a short curve the head comes close to the middle; the label then
    // moves as little as it must, if it can off the two states and the
    // curve too, and rather away from the head than past it.
    LABEL_CLEARANCE clearance;
    clearance.extent = fsm_name_box->extent();
    // Mostly the head is out of the way: nothing else is asked then. Its
    // wings lie within 12 units of the curve's end, so a label clear of that
    // square and of the tip is clear of the head, whose angles need not be
    // worked out.
    const QPoint end = t->polyline->last_point(), tip = t->to_state_raster_point->raster();
    const QRect around_head(QPoint(std::min(end.x() - 12, tip.x()), std::min(end.y() - 12, tip.y())),
                            QPoint(std::max(end.x() + 12, tip.x()), std::max(end.y() + 12, tip.y())));
    clearance.marks = {around_head};
    if (clearance.clears_marks(beside)) {
        fsm_name_box->set_position(beside.x(), beside.y());
        return;
    }
    // The coarse square was hit, so the true box of the head is worked out now; it is smaller and
    // may still leave the label where it is.
    const QRect head = t->arrow->head_area();
    clearance.marks = {head};
    if (clearance.clears_marks(beside)) {
        fsm_name_box->set_position(beside.x(), beside.y());
        return;
    }
    // States and curve join only for the search. A label that is already clear of the head is not
    // moved on their account.
    for (const FSM_STATE* s : {t->from_state, t->to_state})
        if (s) clearance.keep_off.emplace_back(QPoint(s->left(), s->top()), QPoint(s->right(), s->bottom()));
    clearance.keep_off_lines = {discretisation};
    const QPointF away = QPointF(clearance.area_at(beside).center()) - QPointF(head.center());
    // When both centres coincide there is no direction to prefer, and the search keeps its
    // default.
    if (!away.isNull()) clearance.preferred = away;
    LABEL_CLEARANCE_OFFSETS own_search;
    // A transition without a role searches with a local object; otherwise the role's own one is
    // passed, which outlives this call.
    const QPoint placed = clearance.place(beside, t->fsm_role ? t->fsm_role->label_search : own_search);
    fsm_name_box->set_position(placed.x(), placed.y());
}

bool FSM_BEZIER::contains(QPoint p) const {
    for (int j = 1; j < discretisation.size(); ++j) {
        const QPoint a = discretisation[j - 1], b = discretisation[j];
        // The cheap box test, widened by 5 units, rules out most segments before the distance is
        // computed. The distance test is still needed, as a slanting segment fills little of its
        // box.
        if (!EDG_POLYLINE::in_segment_box(p.x(), p.y(), a.x(), a.y(), b.x(), b.y(), 5)) continue;
        if (EDG_POLYLINE::line_distance(p.x(), p.y(), a.x(), a.y(), b.x(), b.y()) <= 5) return true;
    }
    return false;
}

void FSM_BEZIER::draw(CANVAS& canvas, int z) const {
    QVector<QPoint> points;
    points.reserve(discretisation.size());
    for (QPoint p : discretisation) points.append(zoomed(p, z));
    if (points.size() >= 2) canvas.draw_polyline(points);
}

// Draws squares of 4 units centred on the two inner control points, with whatever pen and brush
// the caller has set. The polyline must have at least three points.
void FSM_BEZIER::draw_handles(CANVAS& canvas, int z) const {
    for (int i : {2, 3}) {
        const QPoint p = control->point(i);
        canvas.draw_rectangle(
            QRect(fsm_zoomed(p.x() - 2, z), fsm_zoomed(p.y() - 2, z), fsm_zoomed(4, z), fsm_zoomed(4, z)));
    }
}

void FSM_BEZIER::draw_control_polygon(CANVAS& canvas, int z) const {
    canvas.set_pen(blue(), 1, Qt::DashLine);
    QVector<QPoint> points;
    for (QPoint p : control->points()) points.append(zoomed(p, z));
    canvas.draw_polyline(points);
    canvas.set_pen(blue());
    canvas.set_brush(blue());
    draw_handles(canvas, z);
    // The brush is emptied and the pen set to black again, so that figures drawn next are not
    // filled or outlined in blue.
    canvas.set_brush(QColor());
    canvas.set_pen(black());
}

// ---- FSM_ARROW ------------------------------------------------------------------

double FSM_ARROW::distance(QPoint a, QPoint b) {
    const double d = std::sqrt(std::pow(double(a.x() - b.x()), 2.0) + std::pow(double(a.y() - b.y()), 2.0));
    // Coinciding points give 1 instead of 0, because direction() divides by the result.
    return d == 0.0 ? 1.0 : d;
}

// The angle at the tip looking back along the line, in radians, counterclockwise on the screen.
// From (0, 0) to a tip at (30, 40) the cosine is -0.6 and the sine 0.8, so the angle is about
// 2.21, up and to the left.
double FSM_ARROW::direction() const {
    const EDG_POLYLINE& control = *transition->polyline;
    const QPoint back =
        control.count() == 2 ? transition->from_state_raster_point->raster() : control.point(control.count() - 1);
    const QPoint e = transition->to_state_raster_point->raster();
    const double d = distance(back, e);
    const double c = (back.x() - e.x()) / d;
    const double s = (e.y() - back.y()) / d;
    // Rounding can push the quotient just past 1, where acos would give no number. As acos covers
    // only the upper half turn, a negative sine selects the mirrored angle.
    double a = std::acos(std::clamp(c, -1.0, 1.0));
    if (s < 0) a = 6.283185307179586 - a;
    return a;
}

// The unzoomed box of the triangle that compute_points() builds; the two must use the same length
// of 12 and the same 0.3 radians. For an angle of 0 and end and tip at (100, 100), the wings are
// (111, 103) and (111, 96), so the box runs from (100, 96) to (111, 103).
QRect FSM_ARROW::head_area() const {
    const double a = direction();
    const QPoint e = transition->polyline->last_point();
    const QPoint tip = transition->to_state_raster_point->raster();
    const QPoint wing1(trunc_int(e.x() + 12 * std::cos(a - 0.3)), trunc_int(e.y() - 12 * std::sin(a - 0.3)));
    const QPoint wing2(trunc_int(e.x() + 12 * std::cos(a + 0.3)), trunc_int(e.y() - 12 * std::sin(a + 0.3)));
    const auto [min_x, max_x] = std::minmax({tip.x(), wing1.x(), wing2.x()});
    const auto [min_y, max_y] = std::minmax({tip.y(), wing1.y(), wing2.y()});
    return QRect(QPoint(min_x, min_y), QPoint(max_x, max_y));
}

// Uses the arrow's own zoom_factor, which must be set beforehand, as draw_figure() does. The wings
// are scaled before truncation, so they do not lose a fraction twice.
void FSM_ARROW::compute_points(double a) {
    const QPoint e = transition->polyline->last_point();
    const int z = zoom_factor;
    arrow_coords[0] = {trunc_int((e.x() + 12 * std::cos(a - 0.3)) * z * 0.01),
                       trunc_int((e.y() - 12 * std::sin(a - 0.3)) * z * 0.01)};
    arrow_coords[1] = {trunc_int((e.x() + 12 * std::cos(a + 0.3)) * z * 0.01),
                       trunc_int((e.y() - 12 * std::sin(a + 0.3)) * z * 0.01)};
    arrow_coords[2] = zoomed(transition->to_state_raster_point->raster(), z);
}

// ---- FSM_TRANSITION -------------------------------------------------------------

FSM_TRANSITION::FSM_TRANSITION(FSM_STATE* from, FSM_STATE* to, FSM_ROLE* role, const FSM_TRANSITION_SHAPE* shape,
                               int label_place)
    : from_state(from), to_state(to), fsm_role(role), polyline(std::make_unique<EDG_POLYLINE>()) {
    // A remembered shape is taken over only with four control points and indices from 1 to 24,
    // since raster_point() must not be asked for an index outside the made points.
    if (shape && shape->control.size() == 4 && shape->from_raster >= 1 &&
        shape->from_raster <= FSM_STATE::raster_count && shape->to_raster >= 1 &&
        shape->to_raster <= FSM_STATE::raster_count) {
        // As it stood: its own raster points, shared when another line took them.
        from_state_raster_point = from->raster_point(shape->from_raster);
        to_state_raster_point = to->raster_point(shape->to_raster);
        polyline->set_points(shape->control);
    } else if (is_self_loop()) {
        attach_loop_raster_points();
        const QPoint f = from_state_raster_point->raster(), t = to_state_raster_point->raster();
        polyline->append(f);
        // Raster point 1 lies at the height of the centre. A loop starting there or higher bows 40
        // units above its end point, and one starting lower bows 40 units below it.
        if (f.y() <= from->raster_point(1)->y()) {
            polyline->append({f.x() + 5, t.y() - 40});
            polyline->append({t.x() - 5, t.y() - 40});
        } else {
            polyline->append({f.x(), t.y() + 40});
            polyline->append({t.x() - 5, t.y() + 40});
        }
        polyline->append(t);
    } else {
        // Both states get their points back onto the outline first, because the choice of the
        // nearest ones depends on where they stand.
        from->place_raster_points();
        to->place_raster_points();
        place_between_states();
    }
    // Choosing the points above marked them as taken at most; here they also learn the line and
    // which end of it they hold.
    from_state_raster_point->occupy(polyline.get(), true);
    to_state_raster_point->occupy(polyline.get(), false);
    arrow = std::make_unique<FSM_ARROW>(this);
    fsm_name_box = std::make_unique<FSM_NAME_BOX>(this);
    if (role) role->list_label(fsm_name_box.get(), label_place);
    bezier = std::make_unique<FSM_BEZIER>(polyline.get(), fsm_name_box.get());
    // Only a new line has its ends moved to the points nearest its inner control points; a
    // remembered one keeps its ends.
    if (!shape) {
        place_from_end();
        place_to_end();
    }
    bezier->compute_discretisation();
    if (shape) fsm_name_box->coord = shape->label;
}

FSM_TRANSITION::~FSM_TRANSITION() = default;

// Brings a kept figure back into use with its route unchanged, resetting selection, zoom and
// transitions as in a new one. On false nothing has been changed.
bool FSM_TRANSITION::reattach(int label_place) {
    if (polyline->count() != 4 || !from_state_raster_point || !to_state_raster_point) return false;
    from_state_raster_point->occupy(polyline.get(), true);
    to_state_raster_point->occupy(polyline.get(), false);
    *arrow = FSM_ARROW(this);
    is_selected = false;
    zoom_factor = 0;
    mm_transition_list.clear();
    // holds() recognises an outdated set by its size alone, so a set left over here could pass for
    // a new list of the same length.
    held_.reset();
    fsm_name_box->is_selected = false;
    if (fsm_role) fsm_role->list_label(fsm_name_box.get(), label_place);
    bezier->compute_discretisation();
    return true;
}

// Takes the free neighbouring pair with the highest indices, first 24 and 23, so loops gather at
// the upper right. Returns false when a point had to be shared with another line.
bool FSM_TRANSITION::attach_loop_raster_points() {
    FSM_STATE* s = from_state;
    for (int i = FSM_STATE::raster_count; i >= 2; --i) {
        FSM_RASTER_POINT* a = s->raster_point(i);
        FSM_RASTER_POINT* b = s->raster_point(i - 1);
        if (!a->occupied && !b->occupied) {
            set_from_state_raster_point(a);
            set_to_state_raster_point(b);
            return true;
        }
    }
    // Free points remain, but no two consecutive ones, so attach_raster_points() makes room by
    // moving another line's end.
    if (s->free_raster_point_count() > 1) {
        attach_raster_points();
        return true;
    }
    // Fewer than two free points: the loop shares the free one, or the points
    // at the upper right, with the lines already there.
    FSM_RASTER_POINT* start = s->raster_point(FSM_STATE::raster_count);
    for (FSM_RASTER_POINT& p : s->raster_list)
        if (!p.occupied) start = &p;
    // The end is the preceding index, wrapping round: start 9 gives end 8, and start 1 gives end
    // 24.
    FSM_RASTER_POINT* end = s->raster_point(start->index == 1 ? FSM_STATE::raster_count : start->index - 1);
    set_from_state_raster_point(start);
    set_to_state_raster_point(end);
    return false;
}

// Expects at least two free points and no free consecutive pair. The lowest free one, a, is then
// below 24, so a + 1 exists and is taken. With 3 and 9 free, the line at 4 moves to 9 and the loop
// gets 3 and 4.
void FSM_TRANSITION::attach_raster_points() {
    FSM_STATE* s = from_state;
    FSM_RASTER_POINT* a = nullptr;
    for (FSM_RASTER_POINT& p : s->raster_list)
        if (!p.occupied) {
            a = &p;
            break;
        }
    FSM_RASTER_POINT* b = s->raster_point(a->index + 1);
    FSM_RASTER_POINT* j = nullptr;
    for (int i = a->index + 1; i <= FSM_STATE::raster_count && !j; ++i)
        if (!s->raster_point(i)->occupied) j = s->raster_point(i);
    if (FSM_TRANSITION* holder = s->transition_at_raster_point(b); holder && j) {
        // The line at b moves its end to j to make room.
        if (b->first) {
            holder->from_state_raster_point = j;
            holder->polyline->set_point(1, j->raster());
        } else {
            holder->to_state_raster_point = j;
            holder->polyline->set_point(holder->polyline->count(), j->raster());
        }
        // j takes over the end flag of b, so this must come before b is handed to the loop.
        j->occupy(holder->polyline.get(), b->first);
    }
    b->clear_polyline();
    b->set_free();
    set_from_state_raster_point(a);
    set_to_state_raster_point(b);
}

// Marks the point as taken without naming the line; the constructor does that later through
// occupy().
void FSM_TRANSITION::set_from_state_raster_point(FSM_RASTER_POINT* p) {
    from_state_raster_point = p;
    p->set_occupied();
}

void FSM_TRANSITION::set_to_state_raster_point(FSM_RASTER_POINT* p) {
    to_state_raster_point = p;
    p->set_occupied();
}

// Gives the four control points of a fresh curve: the inner two lie a third and two thirds along,
// both shifted by the same offset. From (0, 0) to (90, 0) the offset is (0, -40), giving inner
// points (30, -40) and (60, -40).
QVector<QPoint> FSM_TRANSITION::control_points_between(QPoint start, QPoint end) {
    const int x1 = start.x(), y1 = start.y(), x2 = end.x(), y2 = end.y();
    const double a = (x2 - x1) * 0.3333333333333333;
    const double b = (y2 - y1) * 0.3333333333333333;
    // Direction of travel, clockwise on the screen from the x axis.
    double theta;
    if (x1 != x2) {
        theta = std::atan(double(y1 - y2) / double(x1 - x2));
        // atan cannot tell a direction from its opposite, so travel to the left is turned by half
        // a turn before the angle is folded into one full turn.
        if (x1 > x2) theta -= pi;
        while (theta < 0) theta += two_pi_short;
        while (theta >= two_pi_short) theta -= two_pi_short;
    } else {
        // A vertical line would divide by zero, so its angle is fixed: up or down. Coinciding
        // points count as down.
        theta = y1 > y2 ? 4.71238898 : 1.57079633;
    }
    // The curve bows about 40 units to the left of its direction.
    const double s = std::fabs(std::sin(theta));
    double ox, oy;
    if (theta < pi / 2) {
        ox = 40 * s;
        oy = -40 * (1 - s);
    } else if (theta < pi) {
        ox = 40 * s;
        oy = 40 * (1 - s);
    } else if (theta < 3 * pi / 2) {
        ox = -40 * s;
        oy = 40 * (1 - s);
    } else {
        ox = -40 * s;
        oy = -40 * (1 - s);
    }
    return {{x1, y1},
            {x1 + trunc_int(a + ox), y1 + trunc_int(b + oy)},
            {x1 + trunc_int(a + ox + a), y1 + trunc_int(b + oy + b)},
            {x2, y2}};
}

// The end point is chosen by the start point already found, not by the other centre, so the order
// matters. Occupancy is not looked at here.
void FSM_TRANSITION::place_between_states() {
    from_state_raster_point = from_state->nearest_raster_point(to_state->center());
    to_state_raster_point = to_state->nearest_raster_point(from_state_raster_point->raster());
    polyline->set_points(control_points_between(from_state_raster_point->raster(), to_state_raster_point->raster()));
}

// Moves one end to the raster point nearest its neighbouring control point. held is a reference,
// so assigning it changes the transition's own member.
void FSM_TRANSITION::place_end(bool from) {
    if (polyline->count() < 4) return;
    FSM_STATE* state = from ? from_state : to_state;
    FSM_RASTER_POINT*& held = from ? from_state_raster_point : to_state_raster_point;
    FSM_RASTER_POINT* old = held;
    FSM_RASTER_POINT* p = state->nearest_raster_point(polyline->point(from ? 2 : 3));
    if (p == old) return;
    if (p->occupied) {
        // The end it leaves counts as free in the search for another point.
        const bool old_taken = old->occupied;
        old->set_free();
        // The search goes only upward from the nearest index and stops at 24; if nothing is free
        // there, the nearest point is shared. With 5 nearest and taken, and this end now on 6, the
        // end stays on 6.
        for (int i = p->index + 1; i <= FSM_STATE::raster_count; ++i)
            if (!state->raster_point(i)->occupied) {
                p = state->raster_point(i);
                break;
            }
        if (old_taken) old->set_occupied();
    }
    held = p;
    polyline->set_point(from ? 1 : polyline->count(), p->raster());
    p->occupy(polyline.get(), from);
    // Another line that shares the point it left keeps it.
    if (old != p) state->release_raster_point(old, this, from);
}

void FSM_TRANSITION::place_from_end() { place_end(true); }
void FSM_TRANSITION::place_to_end() { place_end(false); }

// The ends come first, since moving one changes an outer control point that the samples are
// computed from.
void FSM_TRANSITION::update_geometry() {
    place_from_end();
    place_to_end();
    bezier->compute_discretisation();
}

void FSM_TRANSITION::remove_mm_transition(MM_TRANSITION* t) {
    // Only the first occurrence goes; a transition that is not listed leaves everything as it is.
    auto it = std::find(mm_transition_list.begin(), mm_transition_list.end(), t);
    if (it == mm_transition_list.end()) return;
    mm_transition_list.erase(it);
    // When t was there twice the sizes already differ, and the set is made
    // again before it answers.
    if (held_ && !held_->empty()) held_->erase(t);
}

bool FSM_TRANSITION::holds(const MM_TRANSITION* t) const {
    // A few are searched; a figure of many (a life cycle's loop over all the
    // methods its object type acquires) is asked for each of them in turn.
    constexpr std::size_t searched = 16;
    if (mm_transition_list.size() <= searched)
        return std::find(mm_transition_list.begin(), mm_transition_list.end(), t) != mm_transition_list.end();
    if (!held_) held_ = std::make_unique<std::unordered_set<const MM_TRANSITION*>>();
    // The set is refilled whenever its size differs from the list's. A change that keeps the
    // length goes unnoticed, so such a change must also erase from the set or reset it.
    if (held_->size() != mm_transition_list.size()) {
        held_->clear();
        held_->insert(mm_transition_list.begin(), mm_transition_list.end());
    }
    return held_->count(t) != 0;
}

QPoint FSM_TRANSITION::center() const {
    const QPoint a = from_state_raster_point->raster(), b = to_state_raster_point->raster();
    // Each coordinate is halved before adding, so two odd ones lose a unit: 5 and 7 give 2 + 3 =
    // 5.
    return {a.x() / 2 + b.x() / 2, a.y() / 2 + b.y() / 2};
}

int FSM_TRANSITION::width() const { return polyline->bounding_rect().width(); }
int FSM_TRANSITION::height() const { return polyline->bounding_rect().height(); }

// Only the inner control points are held at 0 or above; the outer two belong to the raster points.
void FSM_TRANSITION::keep_control_points_on_canvas() {
    for (int i : {2, 3}) {
        if (polyline->count() < i) continue;
        QPoint p = polyline->point(i);
        p.setX(std::max(p.x(), 0));
        p.setY(std::max(p.y(), 0));
        polyline->set_point(i, p);
    }
}

// The outer points shift as well while the raster points stay, so they part until
// attach_line_ends() puts the ends back.
void FSM_TRANSITION::move_control_polyline(int dx, int dy) {
    polyline->translate(dx, dy);
    keep_control_points_on_canvas();
}

bool FSM_TRANSITION::has_method(const MM_METHOD* m) const {
    if (!m) return false;
    // Methods are matched by id, so a different object with the same id counts as present.
    for (const MM_TRANSITION* t : mm_transition_list)
        if (t->method && t->method->id == m->id) return true;
    return false;
}

namespace {
// A missing state or one without a model element yields an empty kind, which makes the three
// queries below answer false.
QString kind_of(const FSM_STATE* s) { return s && s->mm_element ? s->mm_element->type_name() : QString(); }
}  // namespace

bool FSM_TRANSITION::is_initial_to_state() const {
    return kind_of(from_state) == QLatin1String("INITIAL-STATE") && kind_of(to_state) == QLatin1String("STATE");
}
bool FSM_TRANSITION::is_state_to_state() const {
    return kind_of(from_state) == QLatin1String("STATE") && kind_of(to_state) == QLatin1String("STATE");
}
bool FSM_TRANSITION::is_state_to_final_state() const {
    return kind_of(from_state) == QLatin1String("STATE") && kind_of(to_state) == QLatin1String("FINAL-STATE");
}

// The counterpart of the constructor's shape argument: control points, label place and both raster
// indices. Both raster points must be set.
FSM_TRANSITION_SHAPE FSM_TRANSITION::shape() const {
    return {polyline->points(), fsm_name_box->coord, from_state_raster_point->index, to_state_raster_point->index};
}

void FSM_TRANSITION::draw_figure(CANVAS& canvas, int z, const QColor&) {
    zoom_factor = z;
    QColor colour = black();
    // A selected source state also turns its outgoing lines and their labels red, but the control
    // polygon appears only when the transition itself is selected.
    if (is_selected || from_state->is_selected) {
        colour = red();
        fsm_name_box->is_selected = true;
    }
    canvas.set_pen(colour);
    bezier->draw(canvas, z);
    // The arrow's zoom must be set before compute_points(), which reads it; the points must be
    // fresh before the polygon is drawn from them.
    arrow->zoom_factor = z;
    arrow->compute_points(arrow->direction());
    canvas.set_brush(colour);
    canvas.draw_polygon({arrow->arrow_coords[0], arrow->arrow_coords[1], arrow->arrow_coords[2]});
    canvas.set_brush(QColor());
    fsm_name_box->draw(canvas, z);
    if (is_selected) bezier->draw_control_polygon(canvas, z);
}
