#pragma once

// Bases of the state-machine figures and of the lists that hold them.

#include "diagrams/figures/canvas.h"
#include "diagrams/figures/figure_box.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <vector>

// Reads a real coordinate as a whole number, halves away from zero.
inline int fsm_round(double v) { return static_cast<int>(std::lround(v)); }
inline QPoint fsm_round(const QPointF& p) { return {fsm_round(p.x()), fsm_round(p.y())}; }

// A figure of the state-machine diagram and the model element it shows.
template <class E>
class FSM_OBJECT : public FIGURE_BOX {
public:
    E* mm_element = nullptr;
    E* element() const { return mm_element; }

    // The figure's layout step.
    virtual void update_geometry() {}

    // Red when selected, black otherwise, then the figure's own drawing.
    void draw(CANVAS& canvas, int zoom_factor) {
        const QColor& colour = is_selected ? red() : black();
        canvas.set_pen(colour);
        canvas.set_brush(QColor());
        draw_figure(canvas, zoom_factor, colour);
    }
    // Draws with the foreground colour the common drawing chose.
    virtual void draw_figure(CANVAS& canvas, int zoom_factor, const QColor& foreground) = 0;

protected:
    // The centre that brings a figure whose left or top edge lies left of or
    // above the origin back to that edge.
    QPoint kept_on_canvas(QPoint c) const {
        const int l = c.x() - width() / 2;
        if (l < 0) c.rx() -= l;
        const int t = c.y() - height() / 2;
        if (t < 0) c.ry() -= t;
        return c;
    }
};

// The figures of one kind of a machine, in the figure list of the diagrams,
// laid out and drawn together (also while changes of the list wait, as
// Undo lays the figures out again inside its window).
template <class F>
class FSM_OBJECT_LIST : public FIGURE_LIST<F> {
public:
    void layout_all() {
        this->for_each_in_order([](F* f) { f->update_geometry(); });
    }
    void draw_all(CANVAS& canvas, int zoom_factor) {
        this->for_each_in_order([&](F* f) { f->draw(canvas, zoom_factor); });
    }
};
