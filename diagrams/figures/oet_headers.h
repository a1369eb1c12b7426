// The two headers of the object-event table: the strip of column heads along
// the top (columns and inheritance marks) and the strip of row heads down the
// left side. They keep the user's order of columns and rows, place them, give
// the table's size and find the column or row under a point.
#pragma once

#include "diagrams/figures/oet_cells.h"

#include <unordered_map>
#include <vector>

class MM_ELEMENT;

class OET_OBJECT_TYPE_HEADER : public OET_CST, public OET_ITEM {
public:
    // Every column, sub-type columns included; the order of the root columns
    // from left to right.
    std::vector<OET_O_TYPE*> o_types;
    std::vector<OET_INHERITANCE*> inheritances;

    // Root columns (no mark above them) decide both the size and the places.
    int height() const override;
    int width() const override;
    void layout();
    void draw(const OET_DRAW_CONTEXT& context) override;

    void add_o_type(OET_O_TYPE* column) { insert_o_type(column, 0); }
    // At a 1-based place (appended when 0 or beyond the end).
    void insert_o_type(OET_O_TYPE* column, int position);
    // The 1-based place the column had, 0 when absent. No re-layout.
    int remove_o_type(OET_O_TYPE* column);
    OET_O_TYPE* o_type_of(const MM_OBJECT_TYPE* o_type) const;
    // The 1-based place of the column, 0 when absent.
    int place_of(const OET_O_TYPE* column) const { return places_.place_of(o_types, column); }

    void add_inheritance(OET_INHERITANCE* mark) { insert_inheritance(mark, 0, 0, 0); }
    // The mark at its 1-based places in the header's list and in the lists
    // of its super type's and sub type's columns (each appended when 0 or
    // beyond the end).
    void insert_inheritance(OET_INHERITANCE* mark, int in_header, int in_super, int in_sub);
    OET_INHERITANCE* inheritance_of(const MM_INHERITANCE* inheritance) const;
    // The 1-based place of the mark in the header's list, 0 when absent.
    int inheritance_place(const OET_INHERITANCE* mark) const { return mark_places_.place_of(inheritances, mark); }
    void remove_inheritance(OET_INHERITANCE* mark);

    OET_O_TYPE* o_type_at_x(int x) const;
    // Only in the strip of column heads.
    OET_O_TYPE* o_type_at(int x, int y) const;

    // Every column and mark leaves the header.
    void clear();

    void swap_o_types(OET_O_TYPE* a, OET_O_TYPE* b);
    void move_o_type_left(OET_O_TYPE* column);
    void move_o_type_right(OET_O_TYPE* column);

private:
    std::unordered_map<const MM_OBJECT_TYPE*, std::vector<OET_O_TYPE*>> by_element_;
    std::unordered_map<const MM_INHERITANCE*, std::vector<OET_INHERITANCE*>> marks_by_element_;
    OET_PLACES<OET_O_TYPE> places_;
    OET_PLACES<OET_INHERITANCE> mark_places_;
};

class OET_EVENT_HEADER : public OET_ITEM, public OET_CST {
public:
    // Every row, nested rows included; the order of the event rows from top
    // to bottom.
    std::vector<OET_EVENT*> events;

    int height() const override;
    int width() const override;
    void layout();
    void draw(const OET_DRAW_CONTEXT& context) override;

    void add_event(OET_EVENT* row) { insert_event(row, 0); }
    // At a 1-based place (appended when 0 or beyond the end), then layout
    // (unless held).
    void insert_event(OET_EVENT* row, int position);
    // Removes the row, then layout (unless held); the 1-based place it had, 0
    // when absent.
    int remove_event(OET_EVENT* row);
    // The first row whose element has the element's id.
    OET_EVENT* event_of(const MM_ELEMENT* element) const;
    // The 1-based place of the row, 0 when absent.
    int place_of(const OET_EVENT* row) const { return places_.place_of(events, row); }

    OET_EVENT* event_at_y(int y) const;
    // Only in the strip of row heads.
    OET_EVENT* event_at(int x, int y) const;

    // Every row leaves the header.
    void clear();

    void swap_events(OET_EVENT* a, OET_EVENT* b);
    void move_event_up(OET_EVENT* row);
    void move_event_down(OET_EVENT* row);

    // Something changed the height or place of a row: the next layout must
    // place every row again.
    void rows_changed() { rows_placed_ = false; }

    // While held (the holds nest), inserting and removing rows places
    // nothing; the last release lays out every row once when any insertion
    // or removal would have done so. For a batch of changes such as reading
    // a whole model, where each re-layout would cost the whole table.
    void hold_layout() { ++holds_; }
    void release_layout();
    bool layout_held() const { return holds_ > 0; }

private:
    std::unordered_map<int, std::vector<OET_EVENT*>> by_id_;
    OET_PLACES<OET_EVENT> places_;
    // True while every row stands where a full layout would put it; the
    // next event row appended is then placed on its own.
    bool rows_placed_ = false;
    int placed_at_x_ = 0;
    int placed_at_y_ = 0;
    int placed_extent_ = 0;  // the sum of (height - 1) of the event rows
    int holds_ = 0;
    bool layout_deferred_ = false;  // a held insertion or removal wanted a layout
};

// Holds the row layout of a table (when there is one) for its lifetime.
class OET_ROW_LAYOUT_HOLD {
public:
    explicit OET_ROW_LAYOUT_HOLD(OET_EVENT_HEADER* header) : header_(header) {
        if (header_) header_->hold_layout();
    }
    ~OET_ROW_LAYOUT_HOLD() {
        if (header_) header_->release_layout();
    }
    OET_ROW_LAYOUT_HOLD(const OET_ROW_LAYOUT_HOLD&) = delete;
    OET_ROW_LAYOUT_HOLD& operator=(const OET_ROW_LAYOUT_HOLD&) = delete;

private:
    OET_EVENT_HEADER* header_;
};
