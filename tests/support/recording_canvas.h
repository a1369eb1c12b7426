/*
 * Turns each draw call into one DRAWN_PRIMITIVE, kept in call order together with the pen, brush
 * and font in force at that moment. The setters change only the current state, so a later change
 * leaves earlier records as they were. Tests draw a figure, then look through the records by kind
 * or by text.
 */
#pragma once

// A canvas that records what is drawn on it, for tests that assert the
// primitives a figure produces. Metrics come from the real font.

#include "diagrams/figures/canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <vector>

// Filled by position in RECORDING_CANVAS::add, so the order of the fields must match the list
// there. Fields a kind doesn't use keep their empty values.
struct DRAWN_PRIMITIVE {
    enum KIND { LINE, POLYLINE, POLYGON, RECTANGLE, ELLIPSE, TEXT };
    KIND kind;
    QVector<QPoint> points;  // LINE: two points; TEXT: the baseline start
    QRect rect;  // RECTANGLE, ELLIPSE
    QString text;  // TEXT
    QColor pen;
    QColor brush;
    int pen_width = 1;
    Qt::PenStyle pen_style = Qt::SolidLine;
    QFont font;
};

class RECORDING_CANVAS : public CANVAS {
public:
    // Needs a running QGuiApplication for the default font and its metrics.
    RECORDING_CANVAS() : font_(QGuiApplication::font()), metrics_(font_) {}

    void set_pen(const QColor& colour, int width = 1, Qt::PenStyle style = Qt::SolidLine) override {
        pen_ = colour;
        pen_width_ = width;
        pen_style_ = style;
    }
    void set_brush(const QColor& colour) override { brush_ = colour; }
    void set_font(const QFont& font) override {
        font_ = font;
        // The metrics don't follow font_ by themselves; without this, text would be measured in
        // the previous font.
        metrics_ = QFontMetrics(font);
    }

    void draw_line(QPoint from, QPoint to) override { add(DRAWN_PRIMITIVE::LINE, {from, to}); }
    void draw_polyline(const QVector<QPoint>& points) override { add(DRAWN_PRIMITIVE::POLYLINE, points); }
    void draw_polygon(const QVector<QPoint>& points) override { add(DRAWN_PRIMITIVE::POLYGON, points); }
    void draw_rectangle(const QRect& rect) override { add(DRAWN_PRIMITIVE::RECTANGLE, {}, rect); }
    void draw_ellipse(const QRect& rect) override { add(DRAWN_PRIMITIVE::ELLIPSE, {}, rect); }
    void draw_text(QPoint baseline_left, const QString& text) override {
        add(DRAWN_PRIMITIVE::TEXT, {baseline_left}, QRect(), text);
    }

    int text_width(const QString& text) const override { return metrics_.horizontalAdvance(text); }
    int font_height() const override { return metrics_.height(); }
    int font_ascent() const override { return metrics_.ascent(); }

    const std::vector<DRAWN_PRIMITIVE>& primitives() const { return primitives_; }
    std::vector<DRAWN_PRIMITIVE> of_kind(DRAWN_PRIMITIVE::KIND kind) const {
        std::vector<DRAWN_PRIMITIVE> out;
        for (const auto& p : primitives_)
            if (p.kind == kind) out.push_back(p);
        return out;
    }
    // The first exact match, or null. The pointer goes stale at the next draw call or clear, as
    // both change the vector.
    const DRAWN_PRIMITIVE* text_primitive(const QString& text) const {
        for (const auto& p : primitives_)
            if (p.kind == DRAWN_PRIMITIVE::TEXT && p.text == text) return &p;
        return nullptr;
    }
    // Drops the records but keeps the current pen, brush and font.
    void clear() { primitives_.clear(); }

private:
    void add(DRAWN_PRIMITIVE::KIND kind, QVector<QPoint> points, QRect rect = {}, QString text = {}) {
        primitives_.push_back(
            {kind, std::move(points), rect, std::move(text), pen_, brush_, pen_width_, pen_style_, font_});
    }

    QColor pen_ = Qt::black;
    // An invalid colour until set_brush is called.
    QColor brush_;
    int pen_width_ = 1;
    Qt::PenStyle pen_style_ = Qt::SolidLine;
    QFont font_;
    QFontMetrics metrics_;
    std::vector<DRAWN_PRIMITIVE> primitives_;
};
