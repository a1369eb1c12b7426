#pragma once

// The figure model of one view's existence dependency graph: its four figure
// lists, where new boxes and comments go, drawing in a fixed order, and the
// selection services of the pen tool.
//
// It keeps the layout of every figure it drops, keyed by the figure's
// element, so that an element that comes back (Undo, Redo) gets back the
// place, bends, contracted state and label places it had.

#include "diagrams/figures/edg_comment.h"
#include "diagrams/figures/edg_dependency.h"
#include "diagrams/figures/edg_inheritance.h"
#include "diagrams/figures/edg_o_type.h"

#include <optional>
#include <unordered_map>

using EDG_O_TYPE_LIST = EDG_OBJECT_LIST<EDG_O_TYPE>;
using EDG_COMMENT_LIST = EDG_OBJECT_LIST<EDG_COMMENT>;
using EDG_DEPENDENCY_LIST = EDG_OBJECT_LIST<EDG_DEPENDENCY>;
using EDG_INHERITANCE_LIST = EDG_OBJECT_LIST<EDG_INHERITANCE>;

class EDG_DB {
public:
    EDG_DB() = default;
    EDG_DB(const EDG_DB&) = delete;
    EDG_DB& operator=(const EDG_DB&) = delete;
    ~EDG_DB();

    EDG_O_TYPE_LIST o_type_list;
    EDG_COMMENT_LIST comment_list;
    EDG_DEPENDENCY_LIST dependency_list;
    EDG_INHERITANCE_LIST inheritance_list;
    std::optional<QPoint> last_clicked_coordinate;
    int new_x_coord = 100;
    int new_y_coord = 100;

    // The last click when there is one; otherwise the running point, which
    // then moves 40 right and 80 down.
    QPoint new_figure_position();
    void set_last_clicked_coordinate(QPoint p) { last_clicked_coordinate = p; }

    // The last figure showing that very element, or null.
    EDG_O_TYPE* o_type_figure_of(const MM_ELEMENT* e) const { return o_type_list.last_of(e); }
    EDG_DEPENDENCY* dependency_figure_of(const MM_ELEMENT* e) const { return dependency_list.last_of(e); }
    EDG_COMMENT* comment_figure_of(const MM_ELEMENT* e) const { return comment_list.last_of(e); }
    EDG_INHERITANCE* inheritance_figure_of(const MM_ELEMENT* e) const { return inheritance_list.last_of(e); }

    // The figures of a new element. A box or comment goes to its kept place,
    // else to new_figure_position; a line needs the boxes of both its object
    // types (found by id) and is not made without them.
    EDG_O_TYPE* add_o_type(MM_OBJECT_TYPE* o_type);
    EDG_COMMENT* add_comment(MM_COMMENT* comment);
    EDG_DEPENDENCY* add_dependency(MM_DEPENDENCY* dependency);
    EDG_INHERITANCE* add_inheritance(MM_INHERITANCE* inheritance);
    // Drops the first figure whose element has the element's id, keeping its
    // layout; false when there is none. A box takes the lines that still
    // touch it along.
    bool remove_o_type(const MM_ELEMENT* e);
    bool remove_comment(const MM_ELEMENT* e);
    bool remove_dependency(const MM_ELEMENT* e);
    bool remove_inheritance(const MM_ELEMENT* e);

    void deselect_all();
    // Dependencies, then boxes, then inheritances (comments need none).
    void layout();
    // Inheritances, boxes, dependencies, comments: comments come out on top.
    void draw(DRAW_CONTEXT& context);
    // Selects every box, inheritance, dependency and comment whose centre lies
    // in the rectangle (bounds included); counts the boxes and comments.
    int select_in_rectangle(int x_min, int y_min, int x_max, int y_max);
    void move_selected(int dx, int dy);

    // Whether a dropped figure's layout is kept for the element.
    bool keeps_layout_of(const MM_ELEMENT* e) const { return kept_.count(e) != 0; }

private:
    struct KEPT_LAYOUT {
        int id = 0;
        // The element of the figure that followed it in its list.
        const MM_ELEMENT* next = nullptr;
        QPoint center;
        bool is_contract = false;
        QVector<QPoint> points;
        QPoint name_coord, master_card, dep_card;
        // Where the line's two ends sat: side code and place on the side.
        int first_side = 0, first_place = -1, last_side = 0, last_place = -1;
    };
    const KEPT_LAYOUT* kept_for(const MM_ELEMENT* e) const;
    void keep(const MM_ELEMENT* e, KEPT_LAYOUT layout) { kept_[e] = std::move(layout); }
    void drop_dependency(EDG_DEPENDENCY* figure);
    void drop_inheritance(EDG_INHERITANCE* figure);
    template <class T>
    static const MM_ELEMENT* element_after(const EDG_OBJECT_LIST<T>& list, const T* figure) {
        const T* next = list.next_of(figure);
        return next ? next->element() : nullptr;
    }
    // Before the figure of the element that followed it, else at the end.
    template <class T>
    static T* put_back(EDG_OBJECT_LIST<T>& list, const KEPT_LAYOUT* k, std::unique_ptr<T> figure) {
        return list.insert_before(k && k->next ? list.last_of(k->next) : nullptr, std::move(figure));
    }

    std::unordered_map<const MM_ELEMENT*, KEPT_LAYOUT> kept_;
};
