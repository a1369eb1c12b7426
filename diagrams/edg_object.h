#pragma once

// The base of every figure of the existence dependency graph and the lists
// that hold the figures of one kind.

#include "diagrams/color_cst.h"
#include "diagrams/draw_context.h"
#include "model/mm_elements.h"

#include <QPoint>

#include <iterator>
#include <list>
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

// A figure tied to the model element it shows. Its bounding box follows from
// its centre and size; every half size is truncated toward zero.
class EDG_OBJECT : public COLOR_CST {
public:
    EDG_OBJECT() = default;
    EDG_OBJECT(const EDG_OBJECT&) = delete;
    EDG_OBJECT& operator=(const EDG_OBJECT&) = delete;
    virtual ~EDG_OBJECT() = default;

    bool is_selected = false;

    virtual MM_ELEMENT* element() const = 0;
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
    virtual void move_by(int dx, int dy) = 0;
    void select() { is_selected = true; }
    void deselect() { is_selected = false; }
    virtual void layout() {}
    virtual void draw(DRAW_CONTEXT& context) = 0;
};

// The figures of one kind, owned by the list, in order, with a cursor. Look-ups
// by element and by element id are answered from indexes.
template <class T>
class EDG_OBJECT_LIST {
    using STORE = std::list<std::unique_ptr<T>>;

public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;
        explicit iterator(typename STORE::const_iterator at) : at_(at) {}
        T* operator*() const { return at_->get(); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        typename STORE::const_iterator at_;
    };

    EDG_OBJECT_LIST() = default;
    EDG_OBJECT_LIST(const EDG_OBJECT_LIST&) = delete;
    EDG_OBJECT_LIST& operator=(const EDG_OBJECT_LIST&) = delete;

    iterator begin() const { return iterator(items_.cbegin()); }
    iterator end() const { return iterator(items_.cend()); }
    int count() const { return int(items_.size()); }
    bool is_empty() const { return items_.empty(); }
    bool has(const T* figure) const { return where_.count(figure) != 0; }

    T* append(std::unique_ptr<T> figure) { return insert_before(nullptr, std::move(figure)); }
    // Puts the figure just before `next` (at the end when next is null or
    // not in the list).
    T* insert_before(const T* next, std::unique_ptr<T> figure) {
        T* raw = figure.get();
        if (!raw) return nullptr;
        auto at = items_.end();
        if (auto w = where_.find(next); next && w != where_.end()) at = w->second;
        at = items_.insert(at, std::move(figure));
        where_[raw] = at;
        index(raw);
        return raw;
    }
    // The figure after this one, or null.
    T* next_of(const T* figure) const {
        auto w = where_.find(figure);
        if (w == where_.end()) return nullptr;
        auto n = std::next(w->second);
        return n == items_.end() ? nullptr : n->get();
    }
    // Takes the figure out of the list; the caller gets it. A cursor on it
    // moves to the next figure.
    std::unique_ptr<T> take(T* figure) {
        auto w = where_.find(figure);
        if (w == where_.end()) return nullptr;
        auto at = w->second;
        if (cursor_ == at) ++cursor_;
        std::unique_ptr<T> out = std::move(*at);
        items_.erase(at);
        where_.erase(w);
        unindex(figure);
        return out;
    }
    void remove(T* figure) { take(figure); }

    // The first figure, in list order, whose element has the id; null when none.
    T* first_with_id(int id) const {
        auto b = by_id_.find(id);
        if (b == by_id_.end() || b->second.empty()) return nullptr;
        if (b->second.size() == 1) return b->second.front();
        for (const auto& f : items_)
            if (f->element() && f->element()->id == id) return f.get();
        return nullptr;
    }
    // The last figure, in list order, that shows this very element; null when none.
    T* last_of(const MM_ELEMENT* element) const {
        auto b = by_element_.find(element);
        if (b == by_element_.end() || b->second.empty()) return nullptr;
        if (b->second.size() == 1) return b->second.front();
        T* found = nullptr;
        for (const auto& f : items_)
            if (f->element() == element) found = f.get();
        return found;
    }

    // The cursor.
    void start() { cursor_ = items_.begin(); }
    void forth() {
        if (cursor_ != items_.end()) ++cursor_;
    }
    bool after() const { return cursor_ == items_.end(); }
    T* item() const { return after() ? nullptr : cursor_->get(); }
    // From the cursor forward to the first figure whose element has the id;
    // after the end when none. It does not go back to the start.
    void search_id(int id) {
        while (!after() && !((*cursor_)->element() && (*cursor_)->element()->id == id)) ++cursor_;
    }
    // From the cursor forward to the first figure that contains the point.
    void search_at(QPoint p) {
        while (!after() && !(*cursor_)->contains(p)) ++cursor_;
    }

    void deselect_all() {
        for (auto& f : items_) f->deselect();
    }
    void layout_all() {
        for (auto& f : items_) f->layout();
    }
    void draw_all(DRAW_CONTEXT& context) {
        for (auto& f : items_) f->draw(context);
    }

private:
    void index(T* f) {
        by_element_[f->element()].push_back(f);
        if (f->element()) by_id_[f->element()->id].push_back(f);
    }
    static void drop_from(std::vector<T*>& v, T* f) {
        for (auto i = v.begin(); i != v.end(); ++i)
            if (*i == f) {
                v.erase(i);
                return;
            }
    }
    void unindex(T* f) {
        auto e = by_element_.find(f->element());
        if (e != by_element_.end()) {
            drop_from(e->second, f);
            if (e->second.empty()) by_element_.erase(e);
        }
        if (!f->element()) return;
        auto i = by_id_.find(f->element()->id);
        if (i != by_id_.end()) {
            drop_from(i->second, f);
            if (i->second.empty()) by_id_.erase(i);
        }
    }

    STORE items_;
    typename STORE::iterator cursor_ = items_.end();
    std::unordered_map<const T*, typename STORE::iterator> where_;
    std::unordered_map<const MM_ELEMENT*, std::vector<T*>> by_element_;
    std::unordered_map<int, std::vector<T*>> by_id_;
};
