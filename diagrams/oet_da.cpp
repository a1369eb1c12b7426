/*
 * Draws the object-event table held in oet and gives its area the mouse and key tools chosen by
 * code. The tool bar calls set_tool(), and the installed tool reads the table back through this
 * area, so oet is shared state. set_oet() must clear the tools' marks before it changes the table.
 * Sizing, layout and drawing do nothing useful without a table: the sizes are 0 and the other
 * calls return.
 */
#include "diagrams/oet_da.h"

#include "diagrams/figures/oet.h"
#include "diagrams/oet_tools.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"

OET_DA::OET_DA(QWidget* window, MAIN_EVH* handler, OET* table) : DRAW_AREA(window, handler), oet(table), any_w(window) {
    make();
}

// Defined here because the header only forward-declares OET_PEN_TOOL, and unique_ptr needs the
// complete type to delete it.
OET_DA::~OET_DA() = default;

// The cast checks nothing at run time; it relies on set_tool() installing only tools derived from
// OET_TOOL.
OET_TOOL* OET_DA::active_oet_tool() const { return static_cast<OET_TOOL*>(active_tool()); }

void OET_DA::set_oet(OET* table) {
    if (table == oet) return;
    // The kept pen tool may hold marks while another tool is active, so both are told.
    if (pen_tool_) pen_tool_->forget_table();
    if (active_oet_tool()) active_oet_tool()->forget_table();
    oet = table;
}

void OET_DA::set_tool(int code) {
    switch (code) {
        case pen_tool_code:
            if (!pen_tool_) pen_tool_ = std::make_unique<OET_PEN_TOOL>(this);
            install_kept_tool(pen_tool_.get());
            return;
        case add_method_tool_code: install_tool(std::make_unique<OET_ADD_METHOD_TOOL>(this)); return;
        case switch_tool_code: install_tool(std::make_unique<OET_SWITCH_TOOL>(this)); return;
        case alias_tool_code: install_tool(std::make_unique<OET_ALIAS_TOOL>(this)); return;
        case check_methods_tool_code: install_tool(std::make_unique<OET_CHECK_METHODS_TOOL>(this)); return;
        case delete_tool_code: install_tool(std::make_unique<OET_DELETE_TOOL>(this)); return;
        default: return;
    }
}

// A table 400 wide passes 430 to zoomed_value().
int OET_DA::content_width() { return oet ? zoomed_value(oet->width() + 30) : 0; }

int OET_DA::content_height() { return oet ? zoomed_value(oet->height() + 30) : 0; }

void OET_DA::layout_diagram() {
    if (oet) oet->layout();
}

bool OET_DA::checking_methods() const {
    return main_evh && main_evh->create_evh && main_evh->create_evh->checking_methods;
}

void OET_DA::draw_diagram(CANVAS& canvas) {
    if (!oet) return;
    OET_DRAW_CONTEXT context{canvas, zoom_factor, checking_methods()};
    oet->draw(context);
}

QString OET_DA::image_file_name() { return project_base_name() + QStringLiteral("_OET"); }

void OET_DA::show_gray_methods() {
    if (oet) oet->show_disabled_cells();
}

void OET_DA::hide_gray_methods() {
    if (oet) oet->hide_disabled_cells();
}
