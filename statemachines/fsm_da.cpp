/*
 * Forwards the canvas's size, layout, drawing and deselection requests to the figure database
 * behind fsm_db and keeps no figures itself. Without a port the sizes are zero and nothing is
 * drawn. Tools come from the factory, which is handed this area.
 */
#include "statemachines/fsm_da.h"

#include "model/mm_elements.h"

FSM_DA::FSM_DA(QWidget* window, MAIN_EVH* handler, FSM_DB_PORT* db, FSM_TOOL_FACTORY* tool_factory)
    : DRAW_AREA(window, handler), fsm_db(db), any_w(window), tools(tool_factory) {
    make();
}

MM_ROLE_FSM* FSM_DA::current_fsm_role() const { return fsm_db ? fsm_db->current_fsm_role() : nullptr; }

MM_OBJECT_TYPE* FSM_DA::current_o_type() const { return fsm_db ? fsm_db->current_o_type() : nullptr; }

// A code the factory does not know leaves the active tool in place; the plain pen tool goes in
// only when no tool is active.
void FSM_DA::set_tool(int code) {
    if (fsm_db && fsm_db->current_fsm_role()) fsm_db->deselect_states();
    std::unique_ptr<TOOL> tool = tools ? tools->make_tool(code, this) : nullptr;
    if (tool)
        install_tool(std::move(tool));
    else if (!active_tool() && code == pen_tool_code)
        install_tool(std::make_unique<TOOL_OF<FSM_DA>>(this));
}

int FSM_DA::content_width() {
    if (!current_fsm_role()) return 0;
    // The margin is added before zooming, so it scales with the figures: a right extent of 400
    // gives the zoomed value of 450.
    return zoomed_value(fsm_db->extent_right() + 50);
}

int FSM_DA::content_height() {
    if (!current_fsm_role()) return 0;
    return zoomed_value(fsm_db->extent_bottom() + 50);
}

void FSM_DA::layout_diagram() {
    if (fsm_db) fsm_db->layout();
    if (after_layout) after_layout();
}

void FSM_DA::draw_diagram(CANVAS& canvas) {
    if (fsm_db) fsm_db->draw(canvas, zoom_factor);
}

void FSM_DA::deselect_all() {
    if (fsm_db && fsm_db->current_fsm_role()) fsm_db->deselect_states();
}

QString FSM_DA::image_file_name() {
    QString name = project_base_name() + QStringLiteral("_FSM_");
    if (MM_OBJECT_TYPE* o = current_o_type()) {
        name += file_name_part(o->name()) + QLatin1Char('_');
        if (MM_ROLE_FSM* m = current_fsm_role()) name += file_name_part(m->name());
    }
    return name;
}
