/*
 * Sizes, places and draws the ellipses that stand for states. Width and height are measured with a
 * reference font that stays at its unzoomed size, so the geometry does not depend on the zoom; a
 * second font is rescaled for drawing, and coordinates go through fsm_zoomed only when they reach
 * the canvas. Points on the rim are created once and afterwards moved in place, so pointers to
 * them survive a new layout.
 */
#include "statemachines/fsm_state.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>

namespace {

// The toolkit's default font with an explicit pixel size, so that its
// height can be scaled by the zoom.
QFont default_font_with_pixel_size() {
    QFont f = QGuiApplication::font();
    // A font given in points reports a pixel size of -1, so the size is taken from the font
    // actually resolved. At least 1, because setPixelSize refuses zero and less.
    if (f.pixelSize() <= 0) f.setPixelSize(std::max(1, QFontInfo(f).pixelSize()));
    return f;
}

const QFontMetrics& reference_metrics() {
    // Built at the first call, which must come after the QGuiApplication exists; a later change of
    // the application font is not followed.
    static const QFontMetrics metrics(FSM_STATE::reference_font());
    return metrics;
}

}  // namespace

FSM_STATE::FSM_STATE(MM_STATE* state) { mm_element = state; }

FSM_STATE::~FSM_STATE() = default;

QFont& FSM_STATE::font() {
    // One font shared by all states. draw_figure resizes it, so it holds the size of the last zoom
    // drawn and is no basis for measuring.
    static QFont f = default_font_with_pixel_size();
    return f;
}

const QFont& FSM_STATE::reference_font() {
    static const QFont f = default_font_with_pixel_size();
    return f;
}

int FSM_STATE::width() const {
    const QString name = mm_element ? mm_element->name() : QString();
    // Using font() here would let the width, and with it the edges and rim points, change with the
    // zoom.
    return measured_name_.width(reference_metrics(), name) + 40;
}

int FSM_STATE::height() const { return reference_metrics().height() + 40; }

// The angle is in radians and y grows downward, so growing angles run clockwise on screen. With
// centre (100, 80), width 120 and height 60, angle 0 gives (160, 80), and a quarter of pi gives
// 142.4 and 101.2, cut to (142, 101).
QPoint FSM_STATE::raster_position(double a) const {
    const QPoint c = center();
    const double x = c.x() + width() * 0.5 * std::cos(a);
    const double y = c.y() + height() * 0.5 * std::sin(a);
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

// Appends without clearing, so it is meant to run once for a figure; a second call would add
// points with the same numbers again.
void FSM_STATE::make_raster_points() {
    double a = 0.0;
    for (int i = 1; i <= raster_count; ++i) {
        raster_list.push_back(std::make_unique<FSM_RASTER_POINT>(raster_position(a), this, i));
        a += raster_step;
    }
}

// Walks the angles in the same order as make_raster_points, so point i returns to its own place on
// the rim. Only the coordinate changes; number and occupied mark stay.
void FSM_STATE::place_raster_points() {
    double a = 0.0;
    for (auto& p : raster_list) {
        p->raster = raster_position(a);
        a += raster_step;
    }
}

void FSM_STATE::update_geometry() {
    place_raster_points();
    attach_line_ends();
}

// Compares squared distances, which order the points as real ones would. The strict comparison
// lets the earliest point win a tie: squares 25, 9, 9 pick the second. Occupied points are
// considered too; null only when there are no points.
FSM_RASTER_POINT* FSM_STATE::nearest_raster_point(QPoint c) const {
    if (raster_list.empty()) return nullptr;
    auto distance = [&](const FSM_RASTER_POINT* q) {
        return std::pow(double(q->x() - c.x()), 2.0) + std::pow(double(q->y() - c.y()), 2.0);
    };
    FSM_RASTER_POINT* candidate = raster_list.front().get();
    double best = distance(candidate);
    for (const auto& p : raster_list) {
        const double d = distance(p.get());
        if (best > d) {
            candidate = p.get();
            best = d;
        }
    }
    return candidate;
}

int FSM_STATE::free_raster_point_count() const {
    int n = 0;
    for (const auto& p : raster_list)
        if (!p->occupied) ++n;
    return n;
}

QColor FSM_STATE::state_colour(const QColor& foreground) const {
    // One missing direction is enough for red, which then hides the difference between selected
    // and unselected.
    if (mm_element && (!mm_element->backward_accessible || !mm_element->forward_accessible)) return red();
    return foreground;
}

void FSM_STATE::draw_ellipse_zoomed(CANVAS& canvas, int z, int l, int t, int w, int h) const {
    canvas.draw_ellipse(QRect(fsm_zoomed(l, z), fsm_zoomed(t, z), fsm_zoomed(w, z), fsm_zoomed(h, z)));
}

void FSM_STATE::draw_name(CANVAS& canvas, int z) const {
    const QPoint p = name_position();
    canvas.draw_text(QPoint(fsm_zoomed(p.x(), z), fsm_zoomed(p.y(), z)), mm_element ? mm_element->name() : QString());
}

void FSM_STATE::draw_figure(CANVAS& canvas, int z, const QColor& foreground) {
    canvas.set_pen(state_colour(foreground));
    zoom_factor = z;
    // The zoom is a percentage and the division drops the fraction: 13 pixels at 50 become 6, and
    // at 5 they would become 0, hence the lower bound of 1.
    font().setPixelSize(std::max(1, z * reference_font().pixelSize() / 100));
    canvas.set_font(font());
    draw_ellipse_zoomed(canvas, z, left(), top(), width(), height());
    draw_name(canvas, z);
}

void FSM_FINAL_STATE::draw_figure(CANVAS& canvas, int z, const QColor& foreground) {
    canvas.set_pen(state_colour(foreground));
    // Moving in by 5 and shrinking by 10 keeps the two rings concentric: with left 20 and width
    // 100 the inner one spans 25 to 115, the outer one 20 to 120.
    draw_ellipse_zoomed(canvas, z, left() + 5, top() + 5, width() - 10, height() - 10);
    draw_ellipse_zoomed(canvas, z, left(), top(), width(), height());
    draw_name(canvas, z);
}

void FSM_INITIAL_STATE::draw_figure(CANVAS& canvas, int z, const QColor& foreground) {
    const QColor colour = state_colour(foreground);
    canvas.set_pen(colour);
    // The brush fills the dot and is emptied again below, so that what is drawn next on this
    // canvas is not filled.
    canvas.set_brush(colour);
    draw_ellipse_zoomed(canvas, z, left(), top(), 15, 15);
    canvas.set_brush(QColor());
}
