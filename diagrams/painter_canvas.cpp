/*
 * Carries out the canvas drawing calls on a QPainter that the caller supplies. Pen, brush and font
 * are painter state and hold for later calls until set again.
 */
#include "diagrams/painter_canvas.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

PAINTER_CANVAS::PAINTER_CANVAS(QPainter& painter) : painter_(painter), metrics_(painter.font()) {}

void PAINTER_CANVAS::set_pen(const QColor& colour, int width, Qt::PenStyle style) {
    QPen pen(colour);
    pen.setWidth(width);
    pen.setStyle(style);
    painter_.setPen(pen);
}

void PAINTER_CANVAS::set_brush(const QColor& colour) {
    // An invalid colour, such as a default QColor(), switches filling off, so shapes are drawn as
    // outlines.
    painter_.setBrush(colour.isValid() ? QBrush(colour) : QBrush(Qt::NoBrush));
}

void PAINTER_CANVAS::set_font(const QFont& font) {
    painter_.setFont(font);
    // Must change together with the painter's font, or text would be measured in one font and
    // drawn in another.
    metrics_ = QFontMetrics(font);
}

void PAINTER_CANVAS::draw_line(QPoint from, QPoint to) { painter_.drawLine(from, to); }

void PAINTER_CANVAS::draw_polyline(const QVector<QPoint>& points) {
    if (!points.isEmpty()) painter_.drawPolyline(points.constData(), int(points.size()));
}

void PAINTER_CANVAS::draw_polygon(const QVector<QPoint>& points) {
    if (!points.isEmpty()) painter_.drawPolygon(points.constData(), int(points.size()));
}

// Qt adds the pen to the outline: a 10 by 5 rectangle with a pen of width 1 covers 11 by 6.
void PAINTER_CANVAS::draw_rectangle(const QRect& rect) { painter_.drawRect(rect); }

void PAINTER_CANVAS::draw_ellipse(const QRect& rect) { painter_.drawEllipse(rect); }

void PAINTER_CANVAS::draw_text(QPoint baseline_left, const QString& text) {
    painter_.drawText(baseline_left, text);
}

int PAINTER_CANVAS::text_width(const QString& text) const { return metrics_.horizontalAdvance(text); }

int PAINTER_CANVAS::font_height() const { return metrics_.height(); }

int PAINTER_CANVAS::font_ascent() const { return metrics_.ascent(); }
