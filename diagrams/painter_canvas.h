/*
 * Declares the canvas that draws through a QPainter and measures text with metrics kept beside it.
 */
#pragma once

#include "diagrams/canvas.h"

#include <QFontMetrics>

class QPainter;

// A canvas over a QPainter (a widget's pixmap, a QImage, a printer page).
class PAINTER_CANVAS : public CANVAS {
public:
    explicit PAINTER_CANVAS(QPainter& painter);

    void set_pen(const QColor& colour, int width = 1, Qt::PenStyle style = Qt::SolidLine) override;
    void set_brush(const QColor& colour) override;
    void set_font(const QFont& font) override;

    void draw_line(QPoint from, QPoint to) override;
    void draw_polyline(const QVector<QPoint>& points) override;
    void draw_polygon(const QVector<QPoint>& points) override;
    void draw_rectangle(const QRect& rect) override;
    void draw_ellipse(const QRect& rect) override;
    void draw_text(QPoint baseline_left, const QString& text) override;

    int text_width(const QString& text) const override;
    int font_height() const override;
    int font_ascent() const override;

private:
    // Held by reference and not owned: the painter must outlive this canvas.
    QPainter& painter_;
    // Follows fonts set through set_font(); a font set directly on the painter would leave these
    // measurements stale.
    QFontMetrics metrics_;
};
