// The object-event table of one view: columns for its object types, rows for
// its events (with the rows of their specialisations and aliases nested
// below them) and a cell for each method at the crossing of its object
// type's column and its event's row.
//
// The table owns every header, column, row, mark and cell it makes, for its
// whole life: items taken out of the table (deleted elements, hidden
// disabled cells) stay valid for the tools and lists that still point at
// them. Columns, rows and cells of deleted elements leave a note of their
// places, so that an element that comes back (Undo, Redo) takes its old
// place again.
#pragma once

#include "diagrams/figures/oet_cell_index.h"
#include "diagrams/figures/oet_headers.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class MM_INHERITED_METHOD;
class MM_SPECIALISED_METHOD;

// The cells of the table and the disabled cells.
class OET_METHOD_MATRIX : public OET_CST {
public:
    // The cells in the table now, in the order they were entered.
    std::vector<OET_METHOD*> methods;
    // The disabled cells, shown or hidden.
    std::vector<OET_METHOD*> gray_methods;
    OET_METHOD* selected_method = nullptr;
    bool gray_hidden = false;

    void layout();
    void draw(const OET_DRAW_CONTEXT& context);
    // The method of every cell, in order.
    std::vector<MM_METHOD*> shown_methods() const;
    // The first cell whose method is the given one (by_identity) or matches
    // it by the model's rule (same kind, object type and event).
    OET_METHOD* find_shown(const MM_METHOD* method, bool by_identity) const;
    OET_METHOD* find_disabled(const MM_METHOD* method) const;
    OET_METHOD* cell_of(const MM_METHOD* method, bool by_identity) const;
    // True when a shown cell's method matches the method.
    bool has_matching(const MM_METHOD* method) const { return find_shown(method, false) != nullptr; }

    void add_cell(OET_METHOD* cell) { insert_cell(cell, 0); }
    void insert_cell(OET_METHOD* cell, int position);
    // The 1-based place the cell had, 0 when absent.
    int remove_cell(OET_METHOD* cell);
    void add_disabled(OET_METHOD* cell, int position = 0);
    // Removes every occurrence; the 1-based place of the first, 0 when absent.
    int remove_disabled(OET_METHOD* cell);
    void set_gray_hidden(bool flag) { gray_hidden = flag; }
    // Every cell leaves; hiding stays as it is.
    void clear();
    void set_selected_method(OET_METHOD* cell) { selected_method = cell; }
    // The 1-based place of the cell among the cells in the table and among
    // the disabled cells, 0 when absent.
    int shown_place(const OET_METHOD* cell) const { return shown_places_.place_of(methods, cell); }
    int disabled_place(const OET_METHOD* cell) const { return gray_places_.place_of(gray_methods, cell); }

private:
    using MATCH_KEY = std::pair<const void*, const void*>;  // object type, event
    static MATCH_KEY key_of(const MM_METHOD* method);
    // The first of the candidates in the order of the list.
    static OET_METHOD* first_of(const std::vector<OET_METHOD*>& list, const std::vector<OET_METHOD*>& candidates);
    // The first, in the order of the list, of the cells filed under the key.
    template <class KEY>
    static OET_METHOD* first_filed(const std::vector<OET_METHOD*>& list, const OET_CELL_INDEX<KEY>& index,
                                   const KEY& key);

    // One entry per entry of the lists, so that a cell entered twice is
    // found until its last entry leaves. A cell keeps the key it was
    // entered under (OET_METHOD::matrix_key_), since its method's object
    // type and event may change while it is shown.
    OET_CELL_INDEX<const MM_METHOD*> shown_by_method_;
    OET_CELL_INDEX<MATCH_KEY> shown_by_key_;
    OET_CELL_INDEX<const MM_METHOD*> gray_by_method_;
    OET_PLACES<OET_METHOD> shown_places_;
    OET_PLACES<OET_METHOD> gray_places_;
};

// What the table asks of a sub-view when it adds a specialised method whose
// inherited method has no cell: the method that stands for the inherited
// one in the view.
class OET_ORIGIN_QUERY {
public:
    virtual ~OET_ORIGIN_QUERY() = default;
    virtual MM_METHOD* shown_origin_of_inherited(MM_INHERITED_METHOD* method) = 0;
};

// The user's order of a table: columns, rows (by element id) and cells.
struct OET_ORDER {
    std::vector<const MM_OBJECT_TYPE*> columns;
    std::vector<int> rows;
    std::vector<const MM_METHOD*> cells;
    bool gray_hidden = false;
};

class OET {
public:
    OET();
    OET(const OET&) = delete;
    OET& operator=(const OET&) = delete;

    OET_EVENT_HEADER event_header;
    OET_OBJECT_TYPE_HEADER o_type_header;
    OET_METHOD_MATRIX methods;
    // The table's width (x) and height (y), shared by every item.
    OET_COORD common_dimensions;

    // ---- Geometry and drawing ------------------------------------------
    void layout();
    int width() const { return o_type_header.width() + event_header.width() - 1; }
    int height() const { return o_type_header.height() + event_header.height() - 1; }
    void draw(const OET_DRAW_CONTEXT& context);

    // ---- Columns, marks, rows -------------------------------------------
    void add_o_type(MM_OBJECT_TYPE* o_type);
    void remove_column(MM_OBJECT_TYPE* o_type);
    // Nothing unless both columns are in the table.
    void add_inheritance(MM_INHERITANCE* inheritance);
    void remove_inheritance(MM_INHERITANCE* inheritance);
    // A mark for an inheritance the model does not hold (a sub-view's
    // inheritance to a shown ancestor).
    void place_inheritance(MM_INHERITANCE* inheritance, OET_O_TYPE* super_column, OET_O_TYPE* sub_column);
    void add_event(MM_EVENT* event);
    void remove_event(MM_EVENT* event);
    // The row goes under the row of the given event, or of its own general
    // event when none is given. Nothing when that row is missing.
    void add_specialisation(MM_SPECIALISATION* specialisation, MM_EVENT* under = nullptr);
    void remove_specialisation(MM_SPECIALISATION* specialisation);
    void add_alias(MM_ALIAS* alias);
    void remove_alias(MM_ALIAS* alias);

    // ---- Cells -----------------------------------------------------------
    void add_method(MM_METHOD* method);
    void add_sub_method_cell(MM_METHOD* method, MM_METHOD* parent_method);
    void add_plain_method_cell(MM_METHOD* method);
    void add_specialised_method(MM_SPECIALISED_METHOD* method, OET_ORIGIN_QUERY* handler);
    void register_cell(OET_METHOD* cell);
    void unregister_cell(OET_METHOD* cell);
    OET_METHOD* remove_method_cell(OET_METHOD* cell);
    // The cell of a deleted method leaves the table and the disabled cells
    // for good; its places are noted for its return.
    void remove_method_cell_of(MM_METHOD* method);
    void add_cell(OET_METHOD* cell);
    void remove_sub_cell(OET_METHOD* cell);
    void restore_sub_cell(OET_METHOD* cell);
    OET_METHOD* cell_of(const MM_METHOD* method, bool by_identity) const {
        return methods.cell_of(method, by_identity);
    }
    OET_METHOD* cell_at(int x, int y) const;
    std::vector<OET_METHOD*> origin_cells(const OET_METHOD* cell) const;

    // ---- Disabled cells ------------------------------------------------
    void refresh_method_state(MM_METHOD* method);
    void disable_cell(OET_METHOD* cell);
    void enable_cell(OET_METHOD* cell);
    void hide_disabled_cells();
    void show_disabled_cells();

    // ---- Order and look-ups ---------------------------------------------
    void swap_columns(OET_O_TYPE* a, OET_O_TYPE* b);
    void move_column_left(OET_O_TYPE* column);
    void move_column_right(OET_O_TYPE* column);
    void swap_rows(OET_EVENT* a, OET_EVENT* b);
    void move_row_up(OET_EVENT* row);
    void move_row_down(OET_EVENT* row);
    OET_O_TYPE* o_type_at_x(int x) const { return o_type_header.o_type_at_x(x); }
    OET_O_TYPE* o_type_at(int x, int y) const { return o_type_header.o_type_at(x, y); }
    OET_EVENT* event_at_y(int y) const { return event_header.event_at_y(y); }
    OET_EVENT* event_at(int x, int y) const { return event_header.event_at(x, y); }
    OET_O_TYPE* o_type_of(const MM_OBJECT_TYPE* o_type) const { return o_type_header.o_type_of(o_type); }
    OET_EVENT* event_of(const MM_ELEMENT* element) const { return event_header.event_of(element); }

    OET_ORDER order() const;
    // Puts the columns, rows and cells that the order holds first, in its
    // order, the cells of every stack included; the others follow as new
    // ones do. Takes over its hiding of disabled cells.
    void apply_order(const OET_ORDER& order);
    void take_order_from(const OET& other) { apply_order(other.order()); }
    // Empties the table: every column, mark, row and cell is dropped, and
    // with them every pointer into the table. Hiding stays as it is.
    void clear();

    // One line per column, mark, row and cell with its place and size, in
    // table order; the same text for two tables that look and behave alike.
    QString layout_dump() const;

private:
    template <class T, class... Args>
    T* make(Args&&... args) {
        auto item = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = item.get();
        raw->set_common_dimensions(&common_dimensions);
        items_.push_back(std::move(item));
        return raw;
    }
    // A new cell enters the table: registered (at its noted places when its
    // method comes back), and entered as disabled when its method is.
    void enter_cell(OET_METHOD* cell);
    void attach_nested_row(OET_EVENT* row, OET_EVENT* parent, int position);
    void detach_nested_row(OET_EVENT* row);

    std::vector<std::unique_ptr<OET_ITEM>> items_;

    // Where the items of deleted elements stood (1-based places, 0 none).
    struct CELL_PLACE {
        int in_matrix = 0, in_row = 0, in_column = 0, in_parent = 0, in_gray = 0;
    };
    struct ROW_PLACE {
        int in_header = 0, in_parent = 0;
    };
    struct MARK_PLACE {
        int in_header = 0, in_super = 0, in_sub = 0;
    };
    std::unordered_map<const MM_ELEMENT*, int> column_places_;
    std::unordered_map<const MM_ELEMENT*, MARK_PLACE> mark_places_;
    std::unordered_map<const MM_ELEMENT*, ROW_PLACE> row_places_;
    std::unordered_map<const MM_ELEMENT*, CELL_PLACE> cell_places_;
};
