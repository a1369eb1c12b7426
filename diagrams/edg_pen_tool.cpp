/*
 * Turns key and mouse events into selecting, dragging and opening figures. A press fills the
 * selected figure pointers through select_at_pointer; drag, release and double press act on those
 * pointers without a new look-up. last_coord is in diagram units: it is the previous pointer
 * position while a figure moves, but the fixed corner while a rectangle is drawn. The flags
 * multiple_selection_on, draw_rect and moved carry the state of the selection from one event to
 * the next.
 */
#include "diagrams/edg_pen_tool.h"

#include "diagrams/figures/canvas.h"
#include "diagrams/figures/draw_context.h"
#include "diagrams/edg_da.h"
#include "diagrams/figures/edg_db.h"
#include "editing/main_evh.h"

#include <QtGlobal>

#include <algorithm>

// The mode lasts until on_left_release ends it.
void EDG_PEN_TOOL::on_key_press(int key) {
    if (key == Qt::Key_Control) multiple_selection_on = true;
}

void EDG_PEN_TOOL::select_at_pointer() {
    last_coord = da->pointer_position();
    EDG_DB* db = edg_db();
    if (!db) return;
    if (!multiple_selection_on) db->deselect_all();
    // Lines are looked up only at the end of the chain below, so an old pointer must go here, or a
    // later drag or double press would act on it.
    selected_dependency = nullptr;
    selected_inheritance = nullptr;
    selected_comment = nullptr;
    selected_o_type = nullptr;
    selected_name_box = nullptr;
    selected_o_type = o_type_at(last_coord);
    selected_name_box = name_box_at(last_coord);
    selected_card_box = card_box_at(last_coord);
    selected_comment = comment_at(last_coord);
    // Labels come before boxes and comments, and lines last. Only the first hit is highlighted.
    if (selected_card_box)
        selected_card_box->select();
    else if (selected_name_box)
        selected_name_box->select();
    else if (selected_o_type)
        selected_o_type->select();
    else if (selected_comment)
        selected_comment->select();
    else if ((selected_dependency = dependency_at(last_coord)))
        selected_dependency->select();
    else if ((selected_inheritance = inheritance_at(last_coord)))
        selected_inheritance->select();
    da->redraw();
}

void EDG_PEN_TOOL::toggle_contract() {
    if (EDG_O_TYPE* o = o_type_at(da->pointer_position())) {
        o->set_is_contract(!o->is_contract);
        da->redraw();
    }
}

void EDG_PEN_TOOL::open_selected() {
    MAIN_EVH* evh = da->main_evh;
    if (!evh) return;
    QObject* w = window();
    // select_at_pointer sets a line's pointer only when no box or comment was hit, so the order
    // matters just for a box over a comment: the box wins.
    if (selected_dependency)
        evh->open_dependency_dialog(w, selected_dependency->mm_element);
    else if (selected_o_type)
        evh->open_o_type_window(w, selected_o_type->mm_element);
    else if (selected_inheritance)
        evh->open_inheritance_dialog(w, selected_inheritance->mm_element);
    else if (selected_comment)
        evh->open_comment_dialog(w, selected_comment->mm_element);
}

void EDG_PEN_TOOL::on_left_drag() {
    EDG_DB* db = edg_db();
    if (!db) return;
    const QPoint p = da->pointer_position();
    // The step since the last event: from (100, 100) to (104, 97) gives dx 4 and dy -3. Moving
    // last_coord to p afterwards keeps the next event from adding this step again.
    const int dx = p.x() - last_coord.x();
    const int dy = p.y() - last_coord.y();
    bool handled = false;
    if (selected_name_box) {
        // The label keeps its place beside its line; it is only shown.
        last_coord = p;
        EDG_NAME_BOX* label = selected_name_box;
        const int zoom = da->zoom_factor;
        const bool vorane = da->vorane_notation();
        da->draw_on_pixmap([label, zoom, vorane](CANVAS& canvas) {
            DRAW_CONTEXT context{canvas, zoom, vorane};
            label->draw(context);
        });
        handled = true;
    }
    if (selected_card_box) {
        selected_card_box->move_by(dx, dy);
        last_coord = p;
        handled = true;
    }
    bool rubber_band = false;
    if (selected_o_type) {
        // In multiple mode move_selected below takes the box along with the rest; moving it here
        // as well would apply the step twice.
        if (!multiple_selection_on) selected_o_type->move(dx, dy);
        last_coord = p;
        handled = true;
    } else if (selected_dependency) {
        selected_dependency->master_polyline().drag_point(last_coord, p);
        selected_dependency->place_boxes(selected_dependency->master_line);
        selected_dependency->place_boxes(selected_dependency->dependent_line);
        last_coord = p;
        handled = true;
    } else if (selected_inheritance) {
        selected_inheritance->super_polyline().drag_point(last_coord, p);
        last_coord = p;
        handled = true;
    } else if (selected_comment) {
        selected_comment->move_by(dx, dy);
        last_coord = p;
        handled = true;
    } else if (!handled && !multiple_selection_on) {
        // last_coord is left alone in this branch, because select_in_rectangle needs the starting
        // corner at the release.
        da->redraw();
        const QPoint corner = da->zoomed(last_coord);
        const QPoint other = da->zoomed(p);
        da->draw_on_pixmap([corner, other](CANVAS& canvas) {
            canvas.set_pen(COLOR_CST::blue());
            // An invalid colour means no fill, so the figures under the band stay visible.
            canvas.set_brush(QColor());
            // Corners ordered: the band may be dragged up or to the left.
            canvas.draw_rectangle(QRect(QPoint(std::min(corner.x(), other.x()), std::min(corner.y(), other.y())),
                                        QPoint(std::max(corner.x(), other.x()), std::max(corner.y(), other.y()))));
            canvas.set_pen(COLOR_CST::black());
        });
        draw_rect = true;
        rubber_band = true;
    }
    if (!rubber_band) {
        if (multiple_selection_on) {
            db->move_selected(dx, dy);
            last_coord = p;
            moved = true;
            da->redraw();
        } else if (handled) {
            da->redraw();
        }
    }
    mark_modified();
}

void EDG_PEN_TOOL::on_left_release() {
    if (draw_rect) {
        draw_rect = false;
        multiple_selection_on = true;
    }
    // A rectangle that catches 2 boxes returns 2 and leaves the mode on, so the next press keeps
    // them selected and a drag moves both; the release after that drag ends the mode. A count of 0
    // ends it at once.
    if (moved) {
        multiple_selection_on = false;
        moved = false;
    } else if (select_in_rectangle() == 0) {
        moved = false;
        multiple_selection_on = false;
    }
    if (selected_name_box) {
        selected_name_box->deselect();
        selected_name_box = nullptr;
    }
    if (selected_card_box) {
        selected_card_box->deselect();
        selected_card_box = nullptr;
    }
    if (selected_dependency) {
        selected_dependency->place_name_box();
        selected_dependency->place_boxes(selected_dependency->master_line);
        selected_dependency->place_boxes(selected_dependency->dependent_line);
    }
    straighten_selection();
    da->redraw();
}

int EDG_PEN_TOOL::select_in_rectangle() {
    if (selected_o_type || selected_dependency || selected_inheritance || !edg_db()) return 0;
    const QPoint p = da->pointer_position();
    // The corners are ordered first: a drag from (80, 60) back to (30, 20) passes 30, 20, 80, 60.
    const int n = edg_db()->select_in_rectangle(std::min(last_coord.x(), p.x()), std::min(last_coord.y(), p.y()),
                                                std::max(last_coord.x(), p.x()), std::max(last_coord.y(), p.y()));
    last_coord = p;
    return n;
}

// Runs at the release, so a bend that is nearly straight for a moment during the drag is not lost.
void EDG_PEN_TOOL::straighten_selection() {
    if (selected_dependency) selected_dependency->master_polyline().straighten();
    if (selected_inheritance) selected_inheritance->super_polyline().straighten();
}

void EDG_PEN_TOOL::mark_modified() { da->mark_project_modified(); }
