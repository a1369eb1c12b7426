/*
 * Turns mouse and key input on the object-event table into actions. A tool reads the pointer
 * position from its OET_DA, asks the table which cell, column or row lies there, and passes that
 * figure's mm_element to the editing handlers, or changes the table's own order and lays it out
 * again. Lookups by one coordinate (event_at_y, o_type_at_x) find the row or column of a point
 * inside the grid, while those by both (event_at, o_type_at) serve for the headers. The switch and
 * pen tools share marks, which are plain pointers into the table and must be dropped when it is
 * replaced.
 */
#include "diagrams/oet_tools.h"

#include "diagrams/figures/canvas.h"
#include "diagrams/figures/oet.h"
#include "diagrams/oet_da.h"
#include "diagrams/oet_w.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"

namespace {

const QString& not_available() {
    static const QString text = QStringLiteral("n/a");
    return text;
}

}  // namespace

// ---- Shared operations --------------------------------------------------

OET* OET_TOOL::oet() const { return da ? da->oet : nullptr; }

QObject* OET_TOOL::window() const { return da ? da->draw_w : nullptr; }

// Each pass sets all three texts, so no name from an earlier position stays behind. With a column
// but no row under the pointer, the object shows its name and event and method show "n/a"; with
// both but no method there, only the method shows "n/a".
void OET_TOOL::show_pointer_info() {
    OET_W* w = da->oet_w;
    OET* table = oet();
    if (!w || !table) return;
    const QPoint p = da->pointer_position();
    OET_EVENT* row = table->event_at_y(p.y());
    if (row) {
        w->set_text_ev(row->mm_element->name());
    } else {
        w->set_text_ev(not_available());
        w->set_text_met(not_available());
    }
    if (OET_O_TYPE* column = table->o_type_at_x(p.x())) {
        w->set_text_o(column->mm_element->name());
        if (row) {
            OET_METHOD* cell = column->method_at_y(p.y());
            w->set_text_met(cell ? cell->mm_element->name() : not_available());
        }
    } else {
        w->set_text_o(not_available());
        w->set_text_met(not_available());
    }
    w->show_status();
}

// Draws the links straight onto the pixmap, over the table as it stands. A release beside the
// cells just redraws the area, without links.
void OET_TOOL::on_right_release() {
    last_coord = da->pointer_position();
    OET* table = oet();
    OET_METHOD* cell = table ? table->cell_at(last_coord.x(), last_coord.y()) : nullptr;
    if (!cell) {
        da->redraw();
        return;
    }
    const int zoom = da->zoom_factor;
    da->draw_on_pixmap([cell, table, zoom](CANVAS& canvas) {
        OET_DRAW_CONTEXT context{canvas, zoom, false};
        canvas.set_pen(COLOR_CST::blue());
        // The pen goes back to black afterwards, so that later drawing on this canvas does not
        // come out blue.
        cell->draw_origin_links(context, *table);
        canvas.set_pen(COLOR_CST::black());
    });
}

// ---- Add method, alias, delete -----------------------------------------

void OET_ADD_METHOD_TOOL::add_method_at() {
    last_coord = da->pointer_position();
    OET* table = oet();
    if (!table || !da->main_evh) return;
    OET_EVENT* row = table->event_at_y(last_coord.y());
    OET_O_TYPE* column = table->o_type_at_x(last_coord.x());
    // Needs a row and a column but no cell, so an empty crossing can receive its first method.
    if (row && column) da->main_evh->ask_new_method(window(), row->mm_element, column->mm_element);
}

const QString& OET_ALIAS_TOOL::no_cell_msg() {
    static const QString text =
        QStringLiteral("You have to click on the acquired method you want to create an alias for.");
    return text;
}

const QString& OET_ALIAS_TOOL::not_acquired_msg() {
    static const QString text = QStringLiteral("You didn't select an acquired method.");
    return text;
}

// An acquired method with an alias goes to modify_alias(), one without to ask_alias_name(). A
// miss, or a method of another kind, reports an error and returns before anything is changed or
// redrawn.
void OET_ALIAS_TOOL::toggle_alias_at() {
    last_coord = da->pointer_position();
    MAIN_EVH* evh = da->main_evh;
    OET* table = oet();
    if (!evh || !table) return;
    OET_METHOD* cell = table->cell_at(last_coord.x(), last_coord.y());
    auto error = [evh](const QString& text) {
        // Without dialogs the error is dropped silently, but the caller still stops.
        if (evh->dialogs) evh->dialogs->show_error(nullptr, QStringLiteral("Error"), text);
    };
    if (!cell) {
        error(no_cell_msg());
        return;
    }
    auto* acquired = mm_as<MM_ACQUIRED_METHOD>(cell->mm_element);
    if (!acquired) {
        error(not_acquired_msg());
        return;
    }
    if (acquired->has_alias_name())
        evh->update_evh->modify_alias(acquired, QStringLiteral(""));
    else
        evh->ask_alias_name(window(), acquired);
    da->redraw();
}

// The cell is tried first, then the column header, then the row header, and the first hit decides;
// a release elsewhere returns before a delete group is opened.
void OET_DELETE_TOOL::delete_at() {
    last_coord = da->pointer_position();
    MAIN_EVH* evh = da->main_evh;
    OET* table = oet();
    if (!evh || !table) return;
    const int x = last_coord.x();
    const int y = last_coord.y();
    MM_ELEMENT* element = nullptr;
    if (OET_METHOD* cell = table->cell_at(x, y))
        element = cell->mm_element;
    else if (OET_O_TYPE* column = table->o_type_at(x, y))
        element = column->mm_element;
    else if (OET_EVENT* row = table->event_at(x, y))
        element = row->mm_element;
    if (!element) return;
    evh->error->reset();
    // The group brackets the whole deletion, and end_delete_group() must get the same handle back,
    // so no return may be added in between.
    CC_DEL_CASCADE* group = evh->delete_evh->begin_delete_group();
    evh->delete_evh->delete_element(element, false, true);
    evh->delete_evh->end_delete_group(group);
}

// ---- Switch and pen -----------------------------------------------------

void OET_SWITCH_TOOL::reset_marks() {
    if (last_clicked_oet_o_type) last_clicked_oet_o_type->select_color = black();
    if (clicked_oet_o_type) clicked_oet_o_type->select_color = black();
    if (last_clicked_oet_event) last_clicked_oet_event->select_color = black();
    if (clicked_oet_event) clicked_oet_event->select_color = black();
    forget_table();
}

void OET_SWITCH_TOOL::forget_table() {
    last_clicked_oet_o_type = nullptr;
    clicked_oet_o_type = nullptr;
    last_clicked_oet_event = nullptr;
    clicked_oet_event = nullptr;
}

// clicked_* holds the earlier mark and last_clicked_* the newest; a swap needs both of one kind.
// Press row A, then a blank spot, then row B: A moves to clicked_oet_event, the blank press leaves
// it there, and B completes the pair, so A and B are swapped. Rows and columns are paired
// separately.
void OET_SWITCH_TOOL::mark_or_swap() {
    last_coord = da->pointer_position();
    OET* table = oet();
    if (!table) return;
    if (last_clicked_oet_event) clicked_oet_event = last_clicked_oet_event;
    if (last_clicked_oet_o_type) clicked_oet_o_type = last_clicked_oet_o_type;
    last_clicked_oet_o_type = table->o_type_at(last_coord.x(), last_coord.y());
    if (last_clicked_oet_o_type) last_clicked_oet_o_type->select_color = red();
    last_clicked_oet_event = table->event_at(last_coord.x(), last_coord.y());
    if (last_clicked_oet_event) last_clicked_oet_event->select_color = red();
    if (clicked_oet_event && last_clicked_oet_event) {
        table->swap_rows(clicked_oet_event, last_clicked_oet_event);
        table->layout();
        // Clears the column marks too, so a row swap also ends a column choice that was begun.
        reset_marks();
    }
    if (clicked_oet_o_type && last_clicked_oet_o_type) {
        table->swap_columns(clicked_oet_o_type, last_clicked_oet_o_type);
        table->layout();
        reset_marks();
    }
    table->layout();
    da->redraw();
}

// Arrow keys act on the newest mark and keep it, so repeated presses move the same row or column
// further. The page keys leave the marks alone; any other key clears them.
void OET_SWITCH_TOOL::on_key_press(int key) {
    OET* table = oet();
    if (!table) return;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (last_clicked_oet_event) {
                if (key == Qt::Key_Up)
                    table->move_row_up(last_clicked_oet_event);
                else
                    table->move_row_down(last_clicked_oet_event);
                table->layout();
                da->mark_project_modified();
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (last_clicked_oet_o_type) {
                if (key == Qt::Key_Left)
                    table->move_column_left(last_clicked_oet_o_type);
                else
                    table->move_column_right(last_clicked_oet_o_type);
                table->layout();
                da->mark_project_modified();
            }
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: break;
        default: reset_marks();
    }
    table->layout();
    da->redraw();
}

void OET_PEN_TOOL::on_left_press() {
    // Clearing first means a press never finds an earlier mark to pair with, so the pen marks but
    // does not swap. The inherited arrow keys still move what it marked.
    reset_marks();
    OET* table = oet();
    if (!table) return;
    const QPoint p = da->pointer_position();
    last_clicked_oet_o_type = table->o_type_at(p.x(), p.y());
    if (last_clicked_oet_o_type) last_clicked_oet_o_type->select_color = red();
    last_clicked_oet_event = table->event_at(p.x(), p.y());
    if (last_clicked_oet_event) last_clicked_oet_event->select_color = red();
    table->layout();
    da->redraw();
}

void OET_PEN_TOOL::on_left_release() {
    last_coord = da->pointer_position();
    OET* table = oet();
    OET_METHOD* cell = table ? table->cell_at(last_coord.x(), last_coord.y()) : nullptr;
    if (cell && da->main_evh)
        da->main_evh->open_method_window(window(), cell->mm_element);
    else
        da->redraw();
}
