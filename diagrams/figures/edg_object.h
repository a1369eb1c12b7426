#pragma once

// The base of every figure of the existence dependency graph and the lists
// that hold the figures of one kind.

#include "diagrams/figures/draw_context.h"
#include "diagrams/figures/figure_box.h"
#include "diagrams/figures/figure_order.h"
#include "model/mm_elements.h"

#include <QPoint>

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

// The side codes kept in a line end's raster_orientation.
struct RASTER_CST {
    static constexpr int lower_side = 10;
    static constexpr int upper_side = 11;
    static constexpr int left_side = 12;
    static constexpr int right_side = 13;
};

// A figure tied to the model element it shows.
class EDG_OBJECT : public FIGURE_BOX {
public:
    EDG_OBJECT() = default;
    EDG_OBJECT(const EDG_OBJECT&) = delete;
    EDG_OBJECT& operator=(const EDG_OBJECT&) = delete;

    virtual MM_ELEMENT* element() const = 0;
    virtual void move_by(int dx, int dy) = 0;
    virtual void layout() {}
    virtual void draw(DRAW_CONTEXT& context) = 0;
};

// What the figure lists of the graph file their entries under besides the
// figure: the element each shows and that element's id, as they were when
// the figure entered the list (a figure keeps its element, an element its
// id).
template <class T>
class EDG_ELEMENT_KEYS {
public:
    FIGURE_POINTER_INDEX<MM_ELEMENT> by_element;
    FIGURE_ID_INDEX by_id;

    void file(T* figure, FIGURE_ORDER::NODE n) {
        if (filed_.size() <= n) filed_.resize(static_cast<std::size_t>(n) + 1);
        MM_ELEMENT* e = figure ? figure->element() : nullptr;
        filed_[n] = {e, e ? e->id : 0};
        if (!e) return;
        by_element.file(e, n);
        by_id.file(e->id, n);
    }
    void unfile(FIGURE_ORDER::NODE n) {
        const FILED f = filed_[n];
        filed_[n] = {};
        if (!f.element) return;
        by_element.unfile(f.element, n);
        by_id.unfile(f.id, n);
    }
    void clear() {
        by_element.clear();
        by_id.clear();
        filed_.clear();
    }

private:
    struct FILED {
        const MM_ELEMENT* element = nullptr;
        int id = 0;
    };
    std::vector<FILED> filed_;  // by node
};

// The figures of one kind, owned by the list, in order, with the cursor of
// the figure list. A long list answers the look-ups by place, by element and
// by element id from the index it keeps of its entries.
template <class T>
class EDG_OBJECT_LIST : public INDEXED_FIGURE_LIST<FIGURE_LIST<T>, T, EDG_ELEMENT_KEYS<T>> {
public:
    EDG_OBJECT_LIST() = default;
    EDG_OBJECT_LIST(const EDG_OBJECT_LIST&) = delete;
    EDG_OBJECT_LIST& operator=(const EDG_OBJECT_LIST&) = delete;
    ~EDG_OBJECT_LIST() override = default;

    bool has(const T* figure) const { return owned_.count(figure) != 0; }

    T* append(std::unique_ptr<T> figure) { return insert_before(nullptr, std::move(figure)); }
    // Puts the figure just before `next` (at the end when next is null or
    // not in the list).
    T* insert_before(const T* next, std::unique_ptr<T> figure) {
        T* raw = figure.get();
        if (!raw || has(raw)) return nullptr;
        owned_[raw] = std::move(figure);
        const int at = next && has(next) ? this->place_of(next) : 0;
        if (at == 0)
            this->extend(raw);
        else
            this->insert_at(at, raw);
        return raw;
    }
    // The figure after this one, or null.
    T* next_of(const T* figure) const {
        const int at = has(figure) ? this->place_of(figure) : 0;
        return at == 0 || at == this->count() ? nullptr : this->at_place(at + 1);
    }
    // Takes the figure out of the list; the caller gets it. A cursor on it
    // moves to the next figure.
    std::unique_ptr<T> take(T* figure) {
        auto w = owned_.find(figure);
        if (w == owned_.end()) return nullptr;
        this->remove_at(this->place_of(figure));
        std::unique_ptr<T> out = std::move(w->second);
        owned_.erase(w);
        return out;
    }
    void remove(T* figure) { take(figure); }

    // The first figure, in list order, whose element has the id; null when none.
    T* first_with_id(int id) const {
        if (const auto* index = this->index()) return index->figure(index->keys.by_id.first(id, index->order));
        for (T* f : *this)
            if (f->element() && f->element()->id == id) return f;
        return nullptr;
    }
    // The last figure, in list order, that shows this very element; null when none.
    T* last_of(const MM_ELEMENT* element) const {
        if (!element) return nullptr;
        if (const auto* index = this->index()) return index->figure(index->keys.by_element.last(element, index->order));
        T* found = nullptr;
        for (T* f : *this)
            if (f->element() == element) found = f;
        return found;
    }

    // Also while changes of the list wait.
    void layout_all() {
        this->for_each_in_order([](T* f) { f->layout(); });
    }
    void draw_all(DRAW_CONTEXT& context) {
        this->for_each_in_order([&](T* f) { f->draw(context); });
    }

protected:
    void on_clear() override {
        INDEXED_FIGURE_LIST<FIGURE_LIST<T>, T, EDG_ELEMENT_KEYS<T>>::on_clear();
        owned_.clear();
    }

private:
    std::unordered_map<const T*, std::unique_ptr<T>> owned_;
};
