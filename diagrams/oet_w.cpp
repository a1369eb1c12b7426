/*
 * Joins the table's drawing area and tool bar in one window and composes the status text from the
 * names the tools store here.
 */
#include "diagrams/oet_w.h"

#include "diagrams/figures/sub_view_model.h"
#include "editing/main_evh.h"

OET_W::OET_W(QWidget* window, MAIN_EVH* handler, OET* table)
    : DRAW_W(window, handler), oet(table), text_o(QStringLiteral("N/A")), text_ev(QStringLiteral("N/A")),
      text_met(QStringLiteral("N/A")) {
    make();
}

void OET_W::build_widgets() {
    // The area comes first because the tool bar takes it as an argument.
    da_ = new OET_DA(containing_window, main_evh, oet);
    da_->oet_w = this;
    tb_ = new OET_TB(da_, main_evh, form);
}

void OET_W::set_oet(OET* table) {
    oet = table;
    da_->set_oet(table);
}

void OET_W::show_view_model(SUB_VIEW_MODEL* model) {
    // A null model leaves the present table in place.
    if (model) set_oet(model->oet);
}

QString OET_W::status_text() const {
    return QStringLiteral("Object: ") + text_o + QStringLiteral(" - Event: ") + text_ev +
           QStringLiteral(" - Method: ") + text_met;
}

void OET_W::show_status() {
    if (main_evh && main_evh->main_w) main_evh->main_w->set_status_text(status_text());
}
