/*
 * Holds the tools that add or delete elements of the graph. The adding tools change no model
 * element themselves: they gather a point or two boxes and hand these to a dialog. The two line
 * tools remember the box under the press, draw a provisional line while dragging and look up the
 * second box at the release. The delete tool picks at the press and deletes at the release.
 */
#include "diagrams/edg_tools.h"

#include "diagrams/figures/canvas.h"
#include "diagrams/edg_da.h"
#include "diagrams/figures/edg_db.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"

namespace {

// Does nothing when the area has no event handler or the handler has no dialogs.
void open_dialog(EDG_DA* da, ELEMENT_DIALOG kind, MM_ELEMENT* first, MM_ELEMENT* second) {
    if (da->main_evh && da->main_evh->dialogs) da->main_evh->dialogs->open_dialog(kind, da->draw_w, first, second);
}

// A straight line from a to b on the current picture, in the pen's colour.
void rubber_band(EDG_DA* da, QPoint a, QPoint b) {
    // Redrawing first keeps the lines of earlier drag steps from piling up on the picture.
    da->redraw();
    const QPoint from = da->zoomed(a);
    const QPoint to = da->zoomed(b);
    da->draw_on_pixmap([from, to](CANVAS& canvas) {
        canvas.set_pen(COLOR_CST::black());
        canvas.draw_line(from, to);
    });
}

// The element of a picked figure, deleted with its dependants as one step.
void delete_in_group(DELETE_EVH* deleter, MM_ELEMENT* element) {
    // Opened before and closed after the deletion, so that what is deleted along with the element
    // falls into the same group.
    CC_DEL_CASCADE* group = deleter->begin_delete_group();
    deleter->delete_element(element, false, true);
    deleter->end_delete_group(group);
}

}  // namespace

void EDG_O_TYPE_TOOL::on_left_release() {
    last_coord = da->last_clicked_coord;
    // Stored before the dialog opens, since the dialog is given no position of its own.
    if (edg_db()) edg_db()->set_last_clicked_coordinate(last_coord);
    open_dialog(da, ELEMENT_DIALOG::name_o_type, nullptr, nullptr);
}

void EDG_COMMENT_TOOL::on_left_release() {
    last_coord = da->last_clicked_coord;
    // As for a new box, the point must be in the graph before the dialog opens.
    if (edg_db()) edg_db()->set_last_clicked_coordinate(last_coord);
    open_dialog(da, ELEMENT_DIALOG::add_comment, nullptr, nullptr);
}

void EDG_DEPENDENCY_TOOL::on_left_press() {
    master = nullptr;
    dependent = nullptr;
    master_coord = da->pointer_position();
    // A press beside the boxes leaves master null; the drag then draws no line and the release
    // opens no dialog.
    master = o_type_at(master_coord);
}

void EDG_DEPENDENCY_TOOL::on_left_drag() {
    last_coord = da->pointer_position();
    if (master) rubber_band(da, master_coord, last_coord);
}

void EDG_DEPENDENCY_TOOL::on_left_release() {
    last_coord = da->pointer_position();
    dependent = o_type_at(last_coord);
    // The master goes first. Releasing on the box that was pressed passes the same element for
    // both ends.
    if (master && dependent) open_dialog(da, ELEMENT_DIALOG::new_dependency, master->mm_element, dependent->mm_element);
    master = nullptr;
    dependent = nullptr;
    da->redraw();
}

void EDG_INHERITANCE_TOOL::on_left_press() {
    super_type = nullptr;
    sub_type = nullptr;
    sub_coord = da->pointer_position();
    sub_type = o_type_at(sub_coord);
}

void EDG_INHERITANCE_TOOL::on_left_drag() {
    last_coord = da->pointer_position();
    if (sub_type) rubber_band(da, sub_coord, last_coord);
}

void EDG_INHERITANCE_TOOL::on_left_release() {
    last_coord = da->pointer_position();
    // The roles are the reverse of the dependency tool's: the press gave the sub type and the
    // release gives the super type, which is still passed first.
    super_type = o_type_at(last_coord);
    if (super_type && sub_type)
        open_dialog(da, ELEMENT_DIALOG::name_inheritance, super_type->mm_element, sub_type->mm_element);
    super_type = nullptr;
    sub_type = nullptr;
    da->redraw();
}

void EDG_DELETE_TOOL::on_left_press() {
    if (edg_db()) edg_db()->o_type_list.deselect_all();
    last_coord = da->pointer_position();
    // Every pick starts afresh, so no figure of an earlier deletion is kept.
    selected_o_type = o_type_at(last_coord);
    // Each look-up runs only if the ones before it found nothing, so at most one of the four
    // pointers is set.
    selected_inheritance = selected_o_type ? nullptr : inheritance_at(last_coord);
    selected_dependency = selected_o_type || selected_inheritance ? nullptr : dependency_at(last_coord);
    selected_comment =
        selected_o_type || selected_inheritance || selected_dependency ? nullptr : comment_at(last_coord);
    if (selected_o_type)
        selected_o_type->select();
    else if (selected_inheritance)
        selected_inheritance->select();
    else if (selected_dependency)
        selected_dependency->select();
    else if (selected_comment)
        selected_comment->select();
    da->redraw();
}

void EDG_DELETE_TOOL::on_left_drag() {
    if (selected_o_type) {
        const QPoint p = da->pointer_position();
        selected_o_type->move(p.x() - last_coord.x(), p.y() - last_coord.y());
        // Without this the next event would count the distance again: after moves to 5 and then 8
        // from a press at 0, the box would have gone 13 instead of 8.
        last_coord = p;
    }
    da->redraw();
}

void EDG_DELETE_TOOL::on_left_release() {
    if (!da->main_evh || !da->main_evh->delete_evh) return;
    DELETE_EVH* deleter = da->main_evh->delete_evh;
    // The elements are fetched while the figure pointers are still set. The casts give the three
    // branches one common type.
    MM_ELEMENT* grouped = selected_o_type        ? static_cast<MM_ELEMENT*>(selected_o_type->mm_element)
                          : selected_inheritance ? static_cast<MM_ELEMENT*>(selected_inheritance->mm_element)
                          : selected_dependency  ? static_cast<MM_ELEMENT*>(selected_dependency->mm_element)
                                                 : nullptr;
    MM_ELEMENT* comment = selected_comment ? selected_comment->mm_element : nullptr;
    // The deletion drops the picked figure; nothing of it is used afterwards.
    selected_o_type = nullptr;
    selected_inheritance = nullptr;
    selected_dependency = nullptr;
    selected_comment = nullptr;
    if (grouped)
        delete_in_group(deleter, grouped);
    else if (comment)
        deleter->delete_element(comment, false, true);
}
