#pragma once

// The base of every figure of the existence dependency graph and the lists
// that hold the figures of one kind.

#include "diagrams/figures/draw_context.h"
#include "diagrams/figures/figure_box.h"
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

// The figures of one kind, owned by the list, in order, with the cursor of
// the figure list. Look-ups by element and by element id are answered from
// indexes.
template <class T>
class EDG_OBJECT_LIST : public FIGURE_LIST<T> {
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
        const int at = next && has(next) ? position_of(next) : 0;
        if (at == 0) this->extend(raw);
        else this->insert_at(at, raw);
        return raw;
    }
    // The figure after this one, or null.
    T* next_of(const T* figure) const {
        const int at = has(figure) ? position_of(figure) : 0;
        return at == 0 || at == this->count() ? nullptr : this->i_th(at + 1);
    }
    // Takes the figure out of the list; the caller gets it. A cursor on it
    // moves to the next figure.
    std::unique_ptr<T> take(T* figure) {
        auto w = owned_.find(figure);
        if (w == owned_.end()) return nullptr;
        this->remove_at(position_of(figure));
        std::unique_ptr<T> out = std::move(w->second);
        owned_.erase(w);
        return out;
    }
    void remove(T* figure) { take(figure); }

    // The first figure, in list order, whose element has the id; null when none.
    T* first_with_id(int id) const {
        auto b = by_id_.find(id);
        if (b == by_id_.end() || b->second.empty()) return nullptr;
        if (b->second.size() == 1) return b->second.front();
        for (T* f : *this)
            if (f->element() && f->element()->id == id) return f;
        return nullptr;
    }
    // The last figure, in list order, that shows this very element; null when none.
    T* last_of(const MM_ELEMENT* element) const {
        auto b = by_element_.find(element);
        if (b == by_element_.end() || b->second.empty()) return nullptr;
        if (b->second.size() == 1) return b->second.front();
        T* found = nullptr;
        for (T* f : *this)
            if (f->element() == element) found = f;
        return found;
    }

    void layout_all() {
        for (T* f : *this) f->layout();
    }
    void draw_all(DRAW_CONTEXT& context) {
        for (T* f : *this) f->draw(context);
    }

protected:
    void on_insert(T* f, int at) override {
        if (at == this->count()) positions_[f] = at;
        else stale_from_ = std::min(stale_from_, at);
        by_element_[f->element()].push_back(f);
        if (f->element()) by_id_[f->element()->id].push_back(f);
    }
    void on_erase(T* f, int at) override {
        positions_.erase(f);
        if (at != this->count()) stale_from_ = std::min(stale_from_, at);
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
    void on_clear() override {
        by_element_.clear();
        by_id_.clear();
        owned_.clear();
        positions_.clear();
        stale_from_ = INT_MAX;
    }

private:
    // The position of a figure of the list. Positions are kept per figure;
    // an insertion or a take-out before the end leaves those from there on
    // stale, and they are counted again when next asked for, so the common
    // changes at the end cost no walk of the list.
    int position_of(const T* f) const {
        if (stale_from_ <= this->count()) {
            for (int i = stale_from_; i <= this->count(); ++i) positions_[this->i_th(i)] = i;
            stale_from_ = INT_MAX;
        }
        auto p = positions_.find(f);
        return p == positions_.end() ? 0 : p->second;
    }
    static void drop_from(std::vector<T*>& v, T* f) {
        for (auto i = v.begin(); i != v.end(); ++i)
            if (*i == f) {
                v.erase(i);
                return;
            }
    }

    std::unordered_map<const T*, std::unique_ptr<T>> owned_;
    mutable std::unordered_map<const T*, int> positions_;
    mutable int stale_from_ = INT_MAX;
    std::unordered_map<const MM_ELEMENT*, std::vector<T*>> by_element_;
    std::unordered_map<int, std::vector<T*>> by_id_;
};
