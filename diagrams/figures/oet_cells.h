// The columns, rows, inheritance marks and method cells of the object-event
// table: their sizes, the placing of nested columns, nested rows and stacked
// cells, and their drawing.
#pragma once

#include "diagrams/figures/oet_item.h"
#include "diagrams/figures/measured_text.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class MM_OBJECT_TYPE;
class MM_EVENT;
class MM_INHERITANCE;
class MM_METHOD;
class MM_SPECIALISATION;
class MM_ALIAS;
class OET;
class OET_EVENT;
class OET_METHOD;
class OET_INHERITANCE;

// The toolkit's default font and its metrics, made once.
class OET_FONTS {
public:
    static const QFont& default_font();
    static int text_width(const QString& text);
    static int default_height();
    // The default font with its height scaled to the zoom factor.
    static QFont zoomed(int zoom);
};

// The column of an object type.
class OET_O_TYPE : public OET_OBJECT<MM_OBJECT_TYPE> {
public:
    explicit OET_O_TYPE(MM_OBJECT_TYPE* o_type);

    std::vector<OET_INHERITANCE*> sub_types;  // marks whose super type is this column
    std::vector<OET_INHERITANCE*> super_types;  // marks whose sub type is this column
    QColor select_color;

    // The cell table: the id of a row's element to this column's cells in
    // that row, in the order they were entered.
    void add_cell(OET_METHOD* cell);
    // Inserts at a 1-based place of the list (appends beyond its end).
    void insert_cell(OET_METHOD* cell, int position);
    // The 1-based place the cell had, 0 when it was not there.
    int remove_cell(OET_METHOD* cell);
    const std::vector<OET_METHOD*>* cells_of(const OET_EVENT* row) const;
    // The cell whose vertical band holds y; where two bands share their
    // border the upper cell wins.
    OET_METHOD* method_at_y(int y) const;
    // Puts the ranked cells of each stack first (OET_LISTS::order_ranked).
    void order_stacks(const std::function<int(OET_METHOD*)>& rank);

    bool contains_x(int x) const override { return upper_left.x <= x && x < upper_left.x + 40; }
    int width() const override;
    int height() const override;
    void layout_sub_types();
    void draw(const OET_DRAW_CONTEXT& context) override;
    static void draw_name(const QString& name, int x, int y, const OET_DRAW_CONTEXT& context);
    void set_highlight(bool flag);

private:
    // The name as the column's head shows it.
    const QString& shown_name() const;

    std::unordered_map<int, std::vector<OET_METHOD*>> methods_;
    mutable VISIBLE_TEXT shown_name_;
};

// The mark of an inheritance between two columns; it has no size and draws
// nothing: the sub type's column stands inside its super type's.
class OET_INHERITANCE : public OET_OBJECT<MM_INHERITANCE> {
public:
    OET_INHERITANCE(MM_INHERITANCE* inheritance, OET_O_TYPE* super_column, OET_O_TYPE* sub_column)
        : OET_OBJECT(inheritance), super_type(super_column), sub_type(sub_column) {}
    OET_O_TYPE* super_type;
    OET_O_TYPE* sub_type;
    int width() const override { return 0; }
    int height() const override { return 0; }
};

class OET_SPECIALISATION;
class OET_ALIAS;

// The row of an event, with the rows of its aliases and specialisations
// nested inside it.
class OET_EVENT : public OET_OBJECT<MM_EVENT> {
public:
    explicit OET_EVENT(MM_EVENT* event);

    std::vector<OET_SPECIALISATION*> specialisations;
    std::vector<OET_METHOD*> methods;  // the cells of this row
    std::vector<OET_ALIAS*> aliases;
    QColor select_color;

    // The row this one is nested in; none for an event's own row.
    virtual OET_EVENT* parent_row() const { return nullptr; }
    bool is_nested() const { return parent_row() != nullptr; }

    OET_METHOD* cell_of(const MM_METHOD* method) const;
    bool contains_y(int y) const override { return upper_left.y <= y && y < upper_left.y + own_height(); }
    int own_height() const;
    int width() const override;
    // Own height plus the nested rows below it.
    int height() const override;
    void layout_sub_rows();
    void draw(const OET_DRAW_CONTEXT& context) override;
    void set_highlight(bool flag);

protected:
    // Frame and name in the given colour.
    void draw_frame_and_name(const OET_DRAW_CONTEXT& context, const QColor& name_colour);
    // The name as the row's head shows it.
    const QString& shown_name() const;

private:
    MEASURED_TEXT measured_name_;
};

class OET_SPECIALISATION : public OET_EVENT {
public:
    OET_SPECIALISATION(MM_SPECIALISATION* specialisation, OET_EVENT* parent);
    OET_EVENT* event;  // the row it is nested in
    OET_EVENT* parent_row() const override { return event; }
    void draw(const OET_DRAW_CONTEXT& context) override;
};

class OET_ALIAS : public OET_EVENT {
public:
    OET_ALIAS(MM_ALIAS* alias, OET_EVENT* parent);
    OET_EVENT* event;  // the row it is nested in
    OET_EVENT* parent_row() const override { return event; }
    void draw(const OET_DRAW_CONTEXT& context) override;
};

class OET_SUB_METHOD;

// The cell of a method, at the crossing of its column and row.
class OET_METHOD : public OET_OBJECT<MM_METHOD> {
public:
    OET_METHOD(MM_METHOD* method, OET_EVENT* row, OET_O_TYPE* column);

    OET_O_TYPE* oet_o_type;
    OET_EVENT* oet_event;
    std::vector<OET_METHOD*> sub_methods;
    bool disabled = false;

    virtual OET_METHOD* parent_cell() const { return nullptr; }
    bool is_sub_cell() const { return parent_cell() != nullptr; }

    void add_sub_method(OET_METHOD* cell) { sub_methods.push_back(cell); }
    void remove_sub_method(OET_METHOD* cell) { OET_LISTS::remove_first(sub_methods, cell); }

    int width() const override { return 40; }
    int height() const override { return 30; }
    // Places the cell in its column's stack for its row, then its sub cells.
    void layout();
    // Kind letter, "/", type letter and "*" when the method has its origin
    // in its own object type ("O/C", "I/M*").
    QString label() const;
    // The colour of the label, from the model state and the selection.
    QColor label_colour() const;
    void draw(const OET_DRAW_CONTEXT& context) override;
    void draw_check_frame(const OET_DRAW_CONTEXT& context, const QColor& colour) const;
    static void draw_link(const OET_DRAW_CONTEXT& context, const OET_METHOD* a, const OET_METHOD* b);
    // Links along the method's origin chain, from this cell back to the
    // origin, in the canvas's current colour.
    void draw_origin_links(const OET_DRAW_CONTEXT& context, const OET& table) const;

private:
    friend class OET_METHOD_MATRIX;
    // Object type and event the table's matrix filed the cell under when
    // it was last entered.
    std::pair<const void*, const void*> matrix_key_{nullptr, nullptr};
};

// A cell that hangs under the cell of its parent method: it stands in the
// parent's row and in the column of its own object type.
class OET_SUB_METHOD : public OET_METHOD {
public:
    OET_SUB_METHOD(MM_METHOD* method, OET_O_TYPE* column, OET_METHOD* parent);
    OET_METHOD* parent_oet_method;
    OET_METHOD* parent_cell() const override { return parent_oet_method; }
};
