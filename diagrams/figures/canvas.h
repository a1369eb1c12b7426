#pragma once

// The drawing surface every figure draws on. Figures compute their own
// zoomed device coordinates and hand finished primitives to a canvas, so the
// same drawing code paints a widget's pixmap, an exported image or a
// recording used by the tests.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

class CANVAS {
public:
    virtual ~CANVAS() = default;

    // Outline colour, width and dash style for lines, outlines and text.
    virtual void set_pen(const QColor& colour, int width = 1, Qt::PenStyle style = Qt::SolidLine) = 0;
    // Fill of rectangles, ellipses and polygons; an invalid colour means no fill.
    virtual void set_brush(const QColor& colour) = 0;
    virtual void set_font(const QFont& font) = 0;

    virtual void draw_line(QPoint from, QPoint to) = 0;
    virtual void draw_polyline(const QVector<QPoint>& points) = 0;
    // Closed outline through the points, filled with the brush.
    virtual void draw_polygon(const QVector<QPoint>& points) = 0;
    // Framed with the pen and filled with the brush.
    virtual void draw_rectangle(const QRect& rect) = 0;
    virtual void draw_ellipse(const QRect& rect) = 0;
    // Text with the left end of its baseline at the point.
    virtual void draw_text(QPoint baseline_left, const QString& text) = 0;

    // Metrics of the current font.
    virtual int text_width(const QString& text) const = 0;
    virtual int font_height() const = 0;
    virtual int font_ascent() const = 0;
};
