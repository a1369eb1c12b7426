#pragma once

// What every figure of the diagrams shares: its selection mark and a
// bounding box that follows from its centre and size; and the cursor list
// the figures of one kind stand in. Positions are unzoomed diagram units;
// every half size is truncated toward zero.

#include "diagrams/figures/color_cst.h"
#include "model/linked_list_mm.h"

#include <QPoint>

class FIGURE_BOX : public COLOR_CST {
public:
    virtual ~FIGURE_BOX() = default;

    bool is_selected = false;

    virtual QPoint center() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    int left() const { return center().x() - width() / 2; }
    int right() const { return center().x() + width() / 2; }
    int top() const { return center().y() - height() / 2; }
    int bottom() const { return center().y() + height() / 2; }
    // The box test, edges included; line figures test their lines instead.
    virtual bool contains(QPoint p) const {
        return left() <= p.x() && p.x() <= right() && top() <= p.y() && p.y() <= bottom();
    }
    void select() { is_selected = true; }
    void deselect() { is_selected = false; }
};

// Figures in order with a cursor (the model's element lists' cursor: 1 to
// count() stand on a figure, count() + 1 is after the end), with the
// searches of the diagram tools. The list does not own its figures. A search
// from a cursor before the first figure starts at the first.
template <class F>
class FIGURE_LIST : public CURSOR_LIST<F*> {
public:
    bool has(const F* f) const { return index_of(f) != 0; }
    int index_of(const F* f) const { return CURSOR_LIST<F*>::index_of(const_cast<F*>(f)); }
    // Takes out the first occurrence, searched from the start; a cursor on
    // it moves to the next figure, one behind it stays on its figure.
    // Nothing when absent.
    void remove(const F* f) { remove_at(index_of(f)); }
    // The same for the figure at the position (1 to count()).
    void remove_at(int at) {
        if (at < 1 || at > this->count()) return;
        this->erase_at(at);
        if (this->index_ > at) --this->index_;
    }
    bool found() const { return !this->off(); }

    // From the cursor forward to the first figure whose element has the id;
    // after the end when there is none.
    void search_id(int id) {
        if (this->index_ < 1) this->index_ = 1;
        while (!this->after() && !(this->item()->element() && this->item()->element()->id == id)) this->forth();
    }
    // From the cursor forward to the first figure that contains the point.
    void search_at(QPoint p) {
        if (this->index_ < 1) this->index_ = 1;
        while (!this->after() && !this->item()->contains(p)) this->forth();
    }
    void deselect_all() {
        this->for_each_in_order([](F* f) { f->is_selected = false; });
    }
};
