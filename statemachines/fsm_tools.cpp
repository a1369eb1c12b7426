/*
 * Turns mouse gestures on the state-machine diagram into selections, moves, dialog requests and
 * calls to the editing engine. The shown machine is looked up anew at each use, so a tool keeps no
 * pointer to it between events. A press records what was hit, a drag works with the distance since
 * the last event, and a release completes the action. The pen also carries flags from one gesture
 * to the next, because a group or a line is selected in one gesture and moved in a later one.
 */
#include "statemachines/fsm_tools.h"

#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "statemachines/figures/fsm_db_ports.h"

#include <QMenu>

#include <algorithm>

// ---- FSM_TOOL ---------------------------------------------------------------

FSM_DB* FSM_TOOL::fsm_db() const {
    // No area, no database or one of another type all end as null here, since dynamic_cast passes
    // null through. The early returns of the tools rest on this.
    auto* port = da ? dynamic_cast<FSM_DB_AREA_PORT*>(da->fsm_db) : nullptr;
    return port ? &port->fsm_db() : nullptr;
}

FSM_ROLE* FSM_TOOL::current_fsm_role() const {
    FSM_DB* db = fsm_db();
    return db ? db->current_fsm_role : nullptr;
}

MM_OBJECT_TYPE* FSM_TOOL::current_o_type() const {
    FSM_DB* db = fsm_db();
    return db ? db->current_o_type : nullptr;
}

FSM_TRANSITION_LIST FSM_TOOL::all_transitions() const {
    FSM_ROLE* role = current_fsm_role();
    return role ? role->all_transitions() : FSM_TRANSITION_LIST();
}

FSM_STATE* FSM_TOOL::state_at(QPoint p) const {
    FSM_ROLE* role = current_fsm_role();
    if (!role) return nullptr;
    // search_at goes forward from the cursor, so without start() a search would miss figures
    // before the place where the last one stopped. The cursor belongs to the role's own list: do
    // not call this while walking that list by cursor. Where figures overlap, the first in the
    // list wins, and item() is null after the end.
    role->state_list.start();
    role->state_list.search_at(p);
    return role->state_list.item();
}

FSM_TRANSITION* FSM_TOOL::transition_at(QPoint p) const {
    // The list is local, but the figures are not owned by it, so the pointer returned stays good
    // after the list is gone.
    FSM_TRANSITION_LIST all = all_transitions();
    all.start();
    all.search_at(p);
    return all.item();
}

FSM_NAME_BOX* FSM_TOOL::name_box_at(QPoint p) const {
    FSM_ROLE* role = current_fsm_role();
    if (!role) return nullptr;
    role->name_list.start();
    role->name_list.search_at(p);
    return role->name_list.item();
}

QObject* FSM_TOOL::window() const { return da->draw_w; }

void FSM_TOOL::open_dialog(ELEMENT_DIALOG kind, MM_ELEMENT* first, MM_ELEMENT* second) const {
    if (da->main_evh && da->main_evh->dialogs) da->main_evh->dialogs->open_dialog(kind, window(), first, second);
}

void FSM_TOOL::mark_modified() const {
    if (da->main_evh && da->main_evh->main_w) da->main_evh->main_w->set_modified(true);
}

// ---- State tools ------------------------------------------------------------------

void FSM_STATE_TOOL::on_left_release() {
    if (!current_fsm_role()) return;
    // A copy of the press point: later presses do not move states placed
    // after this one.
    fsm_db()->set_last_clicked_coordinate(da->last_clicked_coord);
    ask_state_name();
}

// Called from on_left_release after the role was found to exist; a call from elsewhere must check
// that first.
void FSM_STATE_TOOL::ask_state_name() { open_dialog(ELEMENT_DIALOG::name_state, current_fsm_role()->mm_element); }

void FSM_FINAL_STATE_TOOL::ask_state_name() {
    open_dialog(ELEMENT_DIALOG::name_final_state, current_fsm_role()->mm_element);
}

void FSM_INITIAL_STATE_TOOL::on_left_release() {
    FSM_ROLE* role = current_fsm_role();
    if (!role || !da->main_evh) return;
    main_evh = da->main_evh;
    // Stored before the state is added, because the new figure takes its place from this point.
    fsm_db()->set_last_clicked_coordinate(da->last_clicked_coord);
    main_evh->create_evh->add_initial_state(0, role->mm_element, QStringLiteral("initial"));
}

// ---- Transition tool -------------------------------------------------------------

void FSM_TRANSITION_TOOL::on_left_press() {
    if (!current_fsm_role()) return;
    from_state = nullptr;
    to_state = nullptr;
    from_state_coord = da->pointer_position();
    // Null when the press misses every state; the drag then draws no line and the release opens no
    // dialog.
    from_state = state_at(from_state_coord);
}

void FSM_TRANSITION_TOOL::on_left_drag() {
    if (!current_fsm_role()) return;
    last_coord = da->pointer_position();
    if (!from_state) return;
    // Clears the line of the previous drag step before the new one is drawn. The ends are zoomed
    // for the pixmap, while the hit test below uses unzoomed positions.
    da->redraw();
    const QPoint a = da->zoomed(from_state_coord), b = da->zoomed(last_coord);
    da->draw_on_pixmap([&](CANVAS& canvas) {
        canvas.set_pen(black());
        canvas.draw_line(a, b);
    });
    to_state = state_at(last_coord);
}

void FSM_TRANSITION_TOOL::on_left_release() {
    if (!current_fsm_role()) return;
    last_coord = da->pointer_position();
    // Tested again here, so the result does not depend on a drag having happened: pressing and
    // releasing on one state without moving gives that state as both ends, a self-loop.
    to_state = state_at(last_coord);
    if (!from_state || !to_state) return;
    // The dialog gets the two states, not a figure of its own: a transient
    // figure would take raster points and leave a label behind.
    open_dialog(ELEMENT_DIALOG::add_method_to_transition, from_state->mm_element, to_state->mm_element);
}

// ---- Delete tool -------------------------------------------------------------------

void FSM_DELETE_TOOL::on_left_press() {
    FSM_ROLE* role = current_fsm_role();
    if (!role) return;
    role->state_list.deselect_all();
    for (FSM_TRANSITION* t : all_transitions()) t->is_selected = false;
    last_coord = da->pointer_position();
    selected_state = state_at(last_coord);
    selected_transition = transition_at(last_coord);
    selected_name_box = name_box_at(last_coord);
    // A label or a line wins over a state under the same point, so at most one of state and
    // transition stays selected, and the release can simply look at the state first.
    if (selected_name_box || selected_transition || !selected_state)
        selected_state = nullptr;
    else
        selected_state->is_selected = true;
    if (selected_name_box) {
        selected_name_box->is_selected = true;
        // A label stands for its transition and replaces any line hit at that point, so that the
        // release deletes the transition the label belongs to.
        selected_transition = selected_name_box->fsm_transition;
    }
    if (selected_transition && !selected_state) selected_transition->is_selected = true;
    da->redraw();
}

void FSM_DELETE_TOOL::on_left_drag() {
    if (!current_fsm_role()) return;
    if (selected_state) {
        const QPoint p = da->pointer_position();
        // Moves by the step since the last event, not since the press: from (100, 100) to (110,
        // 105) and on to (112, 105) gives 10, 5 and then 2, 0.
        selected_state->move_by(p.x() - last_coord.x(), p.y() - last_coord.y());
        last_coord = p;
    }
    da->redraw();
}

void FSM_DELETE_TOOL::on_left_release() {
    if (!current_fsm_role() || !da->main_evh) return;
    DELETE_EVH* deleter = da->main_evh->delete_evh;
    if (selected_state) {
        CC_DEL_CASCADE* group = deleter->begin_delete_group();
        // A state goes without a question being asked here; only the transition branch asks one.
        deleter->delete_element(selected_state->mm_element, true, true);
        deleter->end_delete_group(group);
        da->redraw();
    } else if (selected_transition) {
        if (!da->confirmed(delete_transition_question())) return;
        // What the figure holds now; the figure itself may go on the way.
        const std::vector<MM_TRANSITION*> held = selected_transition->mm_transition_list;
        for (MM_TRANSITION* t : held) {
            // Each transition gets a group of its own, so a figure holding three transitions
            // yields three separate deletions.
            CC_DEL_CASCADE* group = deleter->begin_delete_group();
            deleter->delete_element(t, true, true);
            deleter->end_delete_group(group);
        }
    }
}

// ---- Pen -----------------------------------------------------------------------------

namespace {
// The text is dropped when the area's tools are of another kind or no status function is set;
// calling an empty std::function would throw.
void report(FSM_DA* da, const QString& text) {
    if (auto* tools = dynamic_cast<FSM_TOOLS*>(da->tools); tools && tools->set_status_text)
        tools->set_status_text(text);
}
}  // namespace

void FSM_PEN_TOOL::press() {
    report(da, QString());
    last_coord = da->pointer_position();
    FSM_ROLE* role = current_fsm_role();
    if (!role) return;
    // While a group is selected, the press only renews last_coord, from which the next drag
    // measures its steps; clearing here would lose the group before it could be moved.
    if (!multiple_selection_on) {
        for (FSM_TRANSITION* t : all_transitions()) t->is_selected = false;
        role->state_list.deselect_all();
        role->name_list.deselect_all();
        selected_transition = nullptr;
        selected_state = nullptr;
        selected_name_box = nullptr;
        role->set_selected_state(nullptr);
        selected_state = state_at(last_coord);
        selected_transition = transition_at(last_coord);
        selected_name_box = name_box_at(last_coord);
        if (selected_name_box) selected_name_box->select();
        // A line wins over a state here too, but a label is marked on its own and may be selected
        // together with either.
        if (selected_transition || !selected_state) {
            selected_state = nullptr;
        } else {
            selected_state->is_selected = true;
            role->set_selected_state(selected_state);
            const MM_STATE* s = selected_state->mm_element;
            if (!s->backward_accessible && !s->forward_accessible)
                report(da, both_inaccessible_text());
            else if (!s->backward_accessible)
                report(da, backward_inaccessible_text());
            else if (!s->forward_accessible)
                report(da, forward_inaccessible_text());
        }
        if (selected_transition) {
            // The press only marks the line; release() then sets bezier_moving, so bending starts
            // with the next gesture. the_selected_transition is not cleared by a later press,
            // which lets that press land beside the line, near a control point.
            bezier_selected = true;
            the_selected_transition = selected_transition;
            selected_transition->is_selected = true;
        }
    }
    da->redraw();
}

void FSM_PEN_TOOL::drag() {
    const QPoint p = da->pointer_position();
    const int dx = p.x() - last_coord.x(), dy = p.y() - last_coord.y();
    // Nothing was grabbed, so this drag spans a rubber band. last_coord is left alone on this path
    // and stays the fixed corner that select_in_rubber_band needs.
    if (!selected_transition && !selected_state && !selected_name_box && !multiple_selection_on && !bezier_moving) {
        da->redraw();
        const QPoint a = da->zoomed(last_coord), b = da->zoomed(p);
        da->draw_on_pixmap([&](CANVAS& canvas) {
            canvas.set_pen(blue());
            // Sorting the coordinates lets the band be drawn in any direction: (50, 80) and (20,
            // 90) become the corners (20, 80) and (50, 90).
            canvas.draw_rectangle(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))));
        });
        draw_rect = true;
    }
    if (FSM_ROLE* role = current_fsm_role()) {
        // The steps dx and dy were computed before last_coord is overwritten below, so every
        // branch moves by the same distance.
        if (multiple_selection_on) {
            role->move_selection(dx, dy);
            last_coord = p;
            moved = true;
            da->redraw();
        }
        if (selected_name_box) {
            selected_name_box->move_by(dx, dy);
            last_coord = p;
            da->redraw();
        }
        if (selected_state) {
            selected_state->move_by(dx, dy);
            last_coord = p;
            da->redraw();
        }
        if (bezier_moving && the_selected_transition) {
            the_selected_transition->is_selected = true;
            // Needs last_coord still at the previous pointer position, from which the control
            // point is looked for; it may advance only after this call.
            the_selected_transition->polyline->move_point_near(last_coord, p);
            da->redraw();
            last_coord = p;
            bezier_moved = true;
        }
    }
    mark_modified();
}

void FSM_PEN_TOOL::release() {
    // A finished band switches group mode on before its contents are known; the steps below switch
    // it off again if nothing was caught.
    if (draw_rect) {
        draw_rect = false;
        multiple_selection_on = true;
        da->redraw();
    }
    // A group move ends the group. Otherwise the condition itself does the selecting: with three
    // figures caught the mode stays on, the next drag moves them and sets moved, and the release
    // after that ends the mode.
    if (moved) {
        multiple_selection_on = false;
        moved = false;
    } else if (select_in_rubber_band() == 0) {
        moved = false;
        multiple_selection_on = false;
    }
    if (bezier_selected) bezier_moving = true;
    // Comes after the line above, which has just set bezier_moving again; in the other order the
    // bending mode would outlast the move.
    if (bezier_moved) {
        bezier_selected = bezier_moved = bezier_moving = false;
        if (the_selected_transition) the_selected_transition->is_selected = false;
        da->redraw();
    }
    if (current_fsm_role()) {
        // Labels are placed anew once the drag is over: that of the selected transition, or those
        // of all lines attached to the selected state.
        if (selected_transition) selected_transition->place_name_box();
        if (selected_state)
            for (FSM_TRANSITION* t : selected_state->transition_list) t->place_name_box();
        da->redraw();
    }
}

int FSM_PEN_TOOL::select_in_rubber_band() {
    FSM_ROLE* role = current_fsm_role();
    // Returning 0 tells release() that no group exists, which ends group mode.
    if (!role || selected_state || selected_transition || selected_name_box) return 0;
    const QPoint p = da->pointer_position();
    const int n = role->select_in_rectangle(std::min(p.x(), last_coord.x()), std::min(p.y(), last_coord.y()),
                                            std::max(p.x(), last_coord.x()), std::max(p.y(), last_coord.y()));
    last_coord = p;
    return n;
}

void FSM_PEN_TOOL::on_right_release() {
    FSM_ROLE* role = current_fsm_role();
    if (!role || role->mm_element->is_default_fsm) return;
    // In a calculated machine transitions cannot be modified, but a selected state still gets the
    // popup. The default machine has been ruled out above for both.
    const bool on_transition = selected_transition && !role->mm_element->is_calculated_fsm;
    if (!on_transition && !selected_state) return;
    // The menu has no parent, so this pointer must delete it. exec returns only once the menu is
    // closed; a show_popup replacement must likewise be done with the menu when it returns.
    std::unique_ptr<QMenu> menu(build_popup());
    if (show_popup)
        show_popup(*menu, popup_position());
    else
        menu->exec(da->mapToGlobal(popup_position()));
}

QMenu* FSM_PEN_TOOL::build_popup() {
    auto* menu = new QMenu(QStringLiteral("Popup"));
    // The menu is the context object, so the connection ends with it. Whether a transition or a
    // state is modified is decided when the item is chosen, not when the menu is built.
    QObject::connect(menu->addAction(QStringLiteral("Modify")), &QAction::triggered, menu, [this] {
        if (selected_transition)
            modify_transition();
        else
            modify_state();
    });
    return menu;
}

void FSM_PEN_TOOL::modify_state() {
    if (!selected_state) return;
    mark_modified();
    open_dialog(ELEMENT_DIALOG::modify_state, selected_state->mm_element);
    da->redraw();
}

void FSM_PEN_TOOL::modify_transition() {
    if (!selected_transition) return;
    // The same dialog as for a new transition, given the two states at the ends rather than the
    // transition itself.
    open_dialog(ELEMENT_DIALOG::add_method_to_transition, selected_transition->from_state->mm_element,
                selected_transition->to_state->mm_element);
}

// ---- Factory and the delete-machine action -------------------------------------

std::unique_ptr<TOOL> FSM_TOOLS::make_tool(int code, FSM_DA* area) {
    // Each call makes a fresh tool, so selections and pen flags do not carry over from an earlier
    // one. An unknown code gives null, which the caller must expect.
    switch (code) {
        case TB_CST::pen_tool_code: return std::make_unique<FSM_PEN_TOOL>(area);
        case TB_CST::state_tool_code: return std::make_unique<FSM_STATE_TOOL>(area);
        case TB_CST::initial_state_tool_code: return std::make_unique<FSM_INITIAL_STATE_TOOL>(area);
        case TB_CST::final_state_tool_code: return std::make_unique<FSM_FINAL_STATE_TOOL>(area);
        case TB_CST::transition_tool_code: return std::make_unique<FSM_TRANSITION_TOOL>(area);
        case TB_CST::delete_tool_code: return std::make_unique<FSM_DELETE_TOOL>(area);
        default: return nullptr;
    }
}

void fsm_delete_shown_machine(FSM_DA& area) {
    MAIN_EVH* evh = area.main_evh;
    if (!evh) return;
    if (MM_ROLE_FSM* machine = area.current_fsm_role()) {
        // The machine is deleted inside one group, like a state in the delete tool, and no
        // question is asked here first.
        CC_DEL_CASCADE* group = evh->delete_evh->begin_delete_group();
        evh->delete_evh->delete_element(machine, true, true);
        evh->delete_evh->end_delete_group(group);
    } else if (evh->dialogs) {
        evh->dialogs->show_error(area.draw_w, QStringLiteral("Error"), QStringLiteral("No state machines available"));
    }
}
