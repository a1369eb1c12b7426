#pragma once

// Bases of the state-machine figures and of the lists that hold them.

#include "diagrams/canvas.h"
#include "diagrams/color_cst.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <vector>

// Reads a real coordinate as a whole number, halves away from zero.
inline int fsm_round(double v) { return static_cast<int>(std::lround(v)); }
inline QPoint fsm_round(const QPointF& p) { return {fsm_round(p.x()), fsm_round(p.y())}; }

// A figure of the state-machine diagram: the model element it shows, its
// selection mark, and a bounding box derived from its centre and size.
// Positions are unzoomed diagram units; halves are truncated toward zero.
template <class E>
class FSM_OBJECT : public COLOR_CST {
public:
    virtual ~FSM_OBJECT() = default;

    E* mm_element = nullptr;
    bool is_selected = false;

    virtual QPoint center() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    int left() const { return center().x() - width() / 2; }
    int right() const { return center().x() + width() / 2; }
    int top() const { return center().y() - height() / 2; }
    int bottom() const { return center().y() + height() / 2; }

    // Edges included.
    virtual bool contains(QPoint p) const {
        return left() <= p.x() && p.x() <= right() && top() <= p.y() && p.y() <= bottom();
    }

    void select() { is_selected = true; }
    void deselect() { is_selected = false; }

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

// A list of figures with a cursor (start, forth, item, after) that finds
// figures by their element's id or by a point, clears the selection and lays
// out and draws all its figures. The list does not own its figures.
template <class F>
class FSM_OBJECT_LIST {
public:
    using iterator = typename std::vector<F*>::const_iterator;
    iterator begin() const { return items_.begin(); }
    iterator end() const { return items_.end(); }

    int count() const { return static_cast<int>(items_.size()); }
    bool is_empty() const { return items_.empty(); }
    // 1 to count.
    F* i_th(int i) const { return items_.at(static_cast<std::size_t>(i - 1)); }
    bool has(const F* f) const { return std::find(items_.begin(), items_.end(), f) != items_.end(); }
    // 1-based position of the figure; 0 when absent.
    int index_of(const F* f) const {
        auto it = std::find(items_.begin(), items_.end(), f);
        return it == items_.end() ? 0 : static_cast<int>(it - items_.begin()) + 1;
    }

    void extend(F* f) { items_.push_back(f); }
    // Puts the figure at 1-based position i (at the end when i is past it).
    void insert_at(int i, F* f) {
        const auto at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(i, 1) - 1), 0, items_.size());
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), f);
        if (cursor_ > static_cast<int>(at)) ++cursor_;
    }
    // The first occurrence, searched from the start; nothing when absent.
    void remove(const F* f) {
        auto it = std::find(items_.begin(), items_.end(), f);
        if (it == items_.end()) return;
        const int at = static_cast<int>(it - items_.begin()) + 1;
        items_.erase(it);
        if (cursor_ > at) --cursor_;
    }
    void wipe_out() {
        items_.clear();
        cursor_ = 1;
    }

    // Cursor: 1 to count stand on a figure, count + 1 is after the end.
    void start() { cursor_ = 1; }
    void forth() {
        if (cursor_ <= count()) ++cursor_;
    }
    bool after() const { return cursor_ > count(); }
    F* item() const { return after() ? nullptr : items_[static_cast<std::size_t>(cursor_ - 1)]; }

    // From the cursor forward to the first figure whose element has the id;
    // after the end when there is none.
    void search_id(int id) {
        while (!after() && !(item()->mm_element && item()->mm_element->id == id)) forth();
    }
    // From the cursor forward to the first figure that contains the point.
    void search_at(QPoint p) {
        while (!after() && !item()->contains(p)) forth();
    }

    void deselect_all() {
        for (F* f : items_) f->is_selected = false;
    }
    void layout_all() {
        for (F* f : items_) f->update_geometry();
    }
    void draw_all(CANVAS& canvas, int zoom_factor) {
        for (F* f : items_) f->draw(canvas, zoom_factor);
    }

private:
    std::vector<F*> items_;
    int cursor_ = 1;
};
