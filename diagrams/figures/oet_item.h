// The base of every part of the object-event table: headers, columns, rows,
// inheritance marks and cells. Positions and sizes are unzoomed table units;
// drawing scales them by the zoom factor of the area drawn on.
#pragma once

#include "diagrams/figures/canvas.h"
#include "diagrams/figures/color_cst.h"
#include "diagrams/figures/figure_order.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class MM_ELEMENT;

// A table coordinate (top-left corner of an item, or the table's size).
struct OET_COORD {
    int x = 0;
    int y = 0;
};

class OET_CST {
public:
    // How far a sub-type column starts below its super type's column.
    static constexpr int sub_type_offset = 15;
};

// What an item needs to draw itself: the canvas, the zoom factor (percent)
// and whether the method check is on.
struct OET_DRAW_CONTEXT {
    CANVAS& canvas;
    int zoom = 100;
    bool checking_methods = false;
    // A table value scaled for drawing, truncated toward zero.
    int s(int v) const { return v * zoom / 100; }
};

// Small operations on the ordered item lists of the table.
class OET_LISTS {
public:
    // 1-based position of the first occurrence, 0 when absent.
    template <class T>
    static int index_of(const std::vector<T*>& list, const T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
    }
    // Removes the first occurrence; the 1-based position it had, 0 when absent.
    template <class T>
    static int remove_first(std::vector<T*>& list, const T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return 0;
        const int at = static_cast<int>(it - list.begin()) + 1;
        list.erase(it);
        return at;
    }
    // Inserts at the 1-based position, or appends when the position lies
    // beyond the end or is 0.
    template <class T>
    static void insert_at(std::vector<T*>& list, int position, T* item) {
        if (position < 1 || position > static_cast<int>(list.size())) {
            list.push_back(item);
            return;
        }
        list.insert(list.begin() + (position - 1), item);
    }
    // The items that have a rank (>= 0) come first, in rank order; the
    // others follow in the order they had.
    template <class T, class RANK>
    static void order_ranked(std::vector<T*>& list, RANK rank) {
        std::vector<std::pair<int, T*>> ranked;
        std::vector<T*> rest;
        for (T* item : list) {
            const int r = rank(item);
            if (r < 0)
                rest.push_back(item);
            else
                ranked.push_back({r, item});
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        list.clear();
        for (const auto& r : ranked) list.push_back(r.second);
        list.insert(list.end(), rest.begin(), rest.end());
    }
};

// The places of the items of one of the table's long lists (cells, rows,
// columns), each of which stands in it once: made from the list when a place
// is first asked for, then told of each insertion and removal its owner
// makes, so that a deletion finds and notes an item's place without a walk
// of the list. A place it gives is checked against the list: after the list
// was reordered past it (an order applied, two items exchanged) it is made
// again from the list.
template <class T>
class OET_PLACES {
public:
    int place_of(const std::vector<T*>& list, const T* item) const {
        if (!index_) {
            if (list.size() <= walked) return OET_LISTS::index_of(list, item);
            make(list);
        }
        int at = index_->first_place(item);
        if (at > 0 && (static_cast<std::size_t>(at) > list.size() || list[static_cast<std::size_t>(at - 1)] != item)) {
            make(list);
            at = index_->first_place(item);
        }
        return at;
    }
    // The owner has put the item at the place, or is about to take the item
    // at the place out.
    void inserted(T* item, int place) {
        if (index_) index_->inserted(item, place);
    }
    void erased(const T* item, int place) {
        if (!index_) return;
        if (place <= index_->order.count() && index_->figure(index_->order.node_at(place)) == item)
            index_->erased(place);
        else
            index_.reset();
    }
    void forget() { index_.reset(); }

private:
    static constexpr std::size_t walked = 16;
    void make(const std::vector<T*>& list) const {
        index_ = std::make_unique<FIGURE_LIST_INDEX<T, FIGURE_NO_KEYS<T>>>();
        int at = 0;
        for (T* item : list) index_->inserted(item, ++at);
    }
    mutable std::unique_ptr<FIGURE_LIST_INDEX<T, FIGURE_NO_KEYS<T>>> index_;
};

class OET_ITEM {
public:
    OET_ITEM() : common_dimensions(&own_dimensions_) {}
    virtual ~OET_ITEM() = default;
    OET_ITEM(const OET_ITEM&) = delete;
    OET_ITEM& operator=(const OET_ITEM&) = delete;

    OET_COORD upper_left;
    // The size of the whole table; the table hands every item its one shared
    // object.
    OET_COORD* common_dimensions;
    bool selected = false;

    int x() const { return upper_left.x; }
    int y() const { return upper_left.y; }
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool contains_x(int x) const { return upper_left.x <= x && x < upper_left.x + width(); }
    virtual bool contains_y(int y) const { return upper_left.y <= y && y < upper_left.y + height(); }
    bool contains(int x, int y) const { return contains_x(x) && contains_y(y); }
    int center_x() const { return upper_left.x + width() / 2; }
    int center_y() const { return upper_left.y + height() / 2; }

    void set_x(int x) { upper_left.x = x; }
    void set_y(int y) { upper_left.y = y; }
    void set_position(int x, int y) { upper_left = {x, y}; }
    void set_common_dimensions(OET_COORD* dimensions) { common_dimensions = dimensions; }
    void set_selected(bool flag) { selected = flag; }

    virtual void draw(const OET_DRAW_CONTEXT& context) { (void)context; }

private:
    OET_COORD own_dimensions_{1, 1};
};

// An item that shows a model element.
template <class E>
class OET_OBJECT : public OET_CST, public OET_ITEM, public COLOR_CST {
public:
    explicit OET_OBJECT(E* element) : mm_element(element) {}
    E* mm_element;
};
