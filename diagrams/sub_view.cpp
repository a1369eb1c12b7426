/*
 * Groups the diagram windows of one view, hands them a shared model and redraws the active one.
 * The EDG and OET windows are made at construction, the FSM window only when a maker is passed.
 */
#include "diagrams/sub_view.h"

#include "diagrams/figures/sub_view_model.h"

SUB_VIEW::SUB_VIEW(SUB_VIEW_MODEL* model, QWidget* parent_window, MAIN_EVH* main_evh,
                   const FSM_WINDOW_MAKER& make_fsm_w)
    : parent(parent_window), sub_view_model(model) {
    edg_w = std::make_unique<EDG_W>(parent, main_evh, model ? model->edg_db : nullptr);
    oet_w = std::make_unique<OET_W>(parent, main_evh, model ? model->oet : nullptr);
    if (make_fsm_w) fsm_w = make_fsm_w(parent, main_evh);
}

std::vector<DRAW_W*> SUB_VIEW::windows() const {
    std::vector<DRAW_W*> out{oet_w.get(), edg_w.get()};
    // fsm_w may be null, so callers can use each pointer in the list untested.
    if (fsm_w) out.push_back(fsm_w.get());
    return out;
}

void SUB_VIEW::show_model(SUB_VIEW_MODEL* model) {
    sub_view_model = model;
    edg_w->show_view_model(model);
    oet_w->show_view_model(model);
    if (fsm_w) fsm_w->show_view_model(model);
    redraw_active_view();
}

void SUB_VIEW::redraw_active_view() {
    // Until a view is chosen, the EDG window counts as the active one.
    if (!actieve_view) actieve_view = edg_w.get();
    DRAW_AREA* area = actieve_view->da();
    area->deselect_all();
    area->redraw();
}

void SUB_VIEW::set_busy() {
    for (DRAW_W* w : windows()) w->set_busy();
}

void SUB_VIEW::set_idle() {
    for (DRAW_W* w : windows()) w->set_idle();
}
