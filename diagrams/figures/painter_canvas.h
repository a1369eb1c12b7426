#pragma once

#include "diagrams/figures/canvas.h"

#include <QFontMetrics>

class QPainter;

// A canvas over a QPainter (a widget's pixmap, a QImage, a printer page).
class PAINTER_CANVAS : public CANVAS {
public:
    explicit PAINTER_CANVAS(QPainter& painter);
    // Only what reaches into the rectangle (device pixels) is handed to the
    // painter; the rest is passed over. Whatever reaches into it is drawn
    // whole, so the painter's clip decides the pixels exactly as without it.
    PAINTER_CANVAS(QPainter& painter, const QRect& reach);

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
    // Whether a primitive within the bounds (before the pen's width) can
    // show in the reach.
    bool reaches(const QRect& bounds) const;
    bool reaches(const QVector<QPoint>& points) const;
    // Whether a line drawn as runs of its segments looks as the line drawn
    // whole does, with the painter's pen and settings: a long line is then
    // handed to the painter only where it can reach the rectangle.
    bool runs_drawn_alike() const;
    void measure_font();

    QPainter& painter_;
    QFontMetrics metrics_;
    QRect reach_;
    bool culling_ = false;
    int pen_margin_ = 2;
    // The font's widest character and its extent around the baseline, for
    // the bounds of a text without shaping it.
    int widest_character_ = 0;
    int above_baseline_ = 0;
    int below_baseline_ = 0;
};
