/*
 * Builds the graph's area and tool bar, and keeps the window and its area on the same graph when a
 * view model brings another.
 */
#include "diagrams/edg_w.h"

#include "diagrams/figures/sub_view_model.h"

EDG_W::EDG_W(QWidget* parent, MAIN_EVH* handler, EDG_DB* db) : DRAW_W(parent, handler), any_w(parent), edg_db(db) {
    make();
}

void EDG_W::build_widgets() {
    da_ = new EDG_DA(containing_window, main_evh, edg_db);
    tb_ = new EDG_TB(da_, main_evh, form);
}

void EDG_W::set_edg_db(EDG_DB* db) {
    edg_db = db;
    da_->set_edg_db(db);
}

void EDG_W::show_view_model(SUB_VIEW_MODEL* model) {
    if (model) set_edg_db(model->edg_db);
}
