/*
 * Draws lines, shapes and text through a QPainter and, when given a rectangle to reach, skips what
 * cannot touch it. The tests use generous bounds: a figure may be drawn needlessly, but should not
 * be lost at the edge. They rest on margins taken from the current pen and font, so both should be
 * set through this class before drawing. Long polylines are cut into the runs near the rectangle
 * where this leaves the picture the same.
 */
#include "diagrams/figures/painter_canvas.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

PAINTER_CANVAS::PAINTER_CANVAS(QPainter& painter) : painter_(painter), metrics_(painter.font()) {}

PAINTER_CANVAS::PAINTER_CANVAS(QPainter& painter, const QRect& reach)
    : painter_(painter), metrics_(painter.font()), reach_(reach), culling_(true) {
    measure_font();
}

void PAINTER_CANVAS::measure_font() {
    if (!culling_) return;
    // The bounds of a text are estimated from these values instead of measuring each string. With
    // a maximum width of 14 and a height of 16, each character counts as 18.
    widest_character_ = std::max(metrics_.maxWidth(), metrics_.height()) + 2;
    above_baseline_ = std::max(metrics_.ascent(), metrics_.height()) + 2;
    below_baseline_ = std::max(metrics_.descent(), 0) + 2;
}

bool PAINTER_CANVAS::reaches(const QRect& bounds) const {
    if (!culling_) return true;
    // A line drawn leftwards or upwards gives a rectangle with negative size, which has to be
    // turned round before the test. The margin then makes room for the thickness of the pen.
    const QRect normal = bounds.normalized();
    return normal.adjusted(-pen_margin_, -pen_margin_, pen_margin_, pen_margin_).intersects(reach_);
}

bool PAINTER_CANVAS::reaches(const QVector<QPoint>& points) const {
    // No points means no bounds to test, so the answer is true; the drawing methods check for an
    // empty list themselves.
    if (!culling_ || points.isEmpty()) return true;
    int left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (const QPoint& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return reaches(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void PAINTER_CANVAS::set_pen(const QColor& colour, int width, Qt::PenStyle style) {
    QPen pen(colour);
    pen.setWidth(width);
    // A width of 0 still paints a thin line, so it counts as 1 and gives a margin of 3; a width of
    // 3 gives 5.
    pen_margin_ = std::max(width, 1) + 2;
    pen.setStyle(style);
    painter_.setPen(pen);
}

void PAINTER_CANVAS::set_brush(const QColor& colour) {
    // An invalid colour means no filling.
    painter_.setBrush(colour.isValid() ? QBrush(colour) : QBrush(Qt::NoBrush));
}

void PAINTER_CANVAS::set_font(const QFont& font) {
    painter_.setFont(font);
    // The metrics are a copy and do not follow the painter, so they are renewed with the font, and
    // the text bounds after them.
    metrics_ = QFontMetrics(font);
    measure_font();
}

void PAINTER_CANVAS::draw_line(QPoint from, QPoint to) {
    if (reaches(QRect(from, to))) painter_.drawLine(from, to);
}

void PAINTER_CANVAS::draw_polyline(const QVector<QPoint>& points) {
    if (points.isEmpty()) return;
    if (!culling_ || !runs_drawn_alike() || points.size() < 3) {
        if (reaches(points)) painter_.drawPolyline(points.constData(), int(points.size()));
        return;
    }
    // The runs of segments that can reach the rectangle, each drawn as a
    // line of its own, in one walk: where a run ends, its last point is a
    // pen's margin away from the rectangle, and so is whatever its end
    // looks like there.
    const int margin = std::max(pen_margin_, int(std::ceil(painter_.pen().widthF())) + 2);
    const QRect near = reach_.adjusted(-margin, -margin, margin, margin);
    const QPoint* p = points.constData();
    const qsizetype n = points.size();
    qsizetype run = -1;  // the first point of the run being walked
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPoint a = p[i], b = p[i + 1];
        // Compares the bounding box of the segment, edges included, so a diagonal that only passes
        // a corner may count as reaching.
        const bool reaching = std::min(a.x(), b.x()) <= near.right() && std::max(a.x(), b.x()) >= near.left() &&
                              std::min(a.y(), b.y()) <= near.bottom() && std::max(a.y(), b.y()) >= near.top();
        if (reaching && run < 0) {
            run = i;
        } else if (!reaching && run >= 0) {
            // Point i ends the last reaching segment and belongs to the run: with run 2 and i 5,
            // points 2 to 5 are drawn, which is 4.
            painter_.drawPolyline(p + run, int(i - run + 1));
            run = -1;
        }
    }
    // A run still open at the end takes in the last point: with 8 points and run 5, the count is
    // 3.
    if (run >= 0) painter_.drawPolyline(p + run, int(n - run));
}

bool PAINTER_CANVAS::runs_drawn_alike() const {
    // A solid opaque pen without antialiasing paints each pixel the same
    // whichever runs of a line cover it; a dash pattern runs on along the
    // whole line.
    const QPen& pen = painter_.pen();
    return pen.style() == Qt::SolidLine && pen.color().alpha() == 255 &&
           !painter_.testRenderHint(QPainter::Antialiasing) &&
           painter_.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void PAINTER_CANVAS::draw_polygon(const QVector<QPoint>& points) {
    // Drawn whole or not at all, since the filled area depends on all the points.
    if (!points.isEmpty() && reaches(points)) painter_.drawPolygon(points.constData(), int(points.size()));
}

void PAINTER_CANVAS::draw_rectangle(const QRect& rect) {
    if (reaches(rect)) painter_.drawRect(rect);
}

void PAINTER_CANVAS::draw_ellipse(const QRect& rect) {
    if (reaches(rect)) painter_.drawEllipse(rect);
}

void PAINTER_CANVAS::draw_text(QPoint baseline_left, const QString& text) {
    if (culling_) {
        // Computed in 64 bits, because a very long text could overflow an int; the cap below
        // brings the width back into range. Ten characters of 18 give 180, and 184 with two units
        // of slack on each side.
        const long long width = static_cast<long long>(text.size()) * widest_character_;
        const QRect bounds(baseline_left.x() - 2, baseline_left.y() - above_baseline_,
                           int(std::min<long long>(width + 4, 1 << 24)), above_baseline_ + below_baseline_);
        if (!bounds.intersects(reach_)) return;
    }
    painter_.drawText(baseline_left, text);
}

// Measures with the stored metrics, so the result belongs to the font last set here, whether or
// not culling is on.
int PAINTER_CANVAS::text_width(const QString& text) const { return metrics_.horizontalAdvance(text); }

int PAINTER_CANVAS::font_height() const { return metrics_.height(); }

int PAINTER_CANVAS::font_ascent() const { return metrics_.ascent(); }
