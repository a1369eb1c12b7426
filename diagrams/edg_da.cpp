/*
 * Gives the drawing area its EDG tools and answers its calls for extent, layout and drawing from
 * the figures in edg_db; without one the diagram counts as empty.
 */
#include "diagrams/edg_da.h"

#include "diagrams/figures/draw_context.h"
#include "diagrams/figures/edg_db.h"
#include "diagrams/edg_pen_tool.h"
#include "diagrams/edg_tools.h"
#include "editing/main_evh.h"

#include <algorithm>

EDG_DA::EDG_DA(QWidget* window, MAIN_EVH* handler, EDG_DB* db) : DRAW_AREA(window, handler), any_w(window), edg_db(db) {
    make();
}

// The cast is unchecked, so a tool installed in this area must derive from EDG_TOOL, as those made
// in set_tool do.
EDG_TOOL* EDG_DA::active_edg_tool() const { return static_cast<EDG_TOOL*>(active_tool()); }

bool EDG_DA::vorane_notation() const { return main_evh ? main_evh->options().edg_notation_vorane().value() : true; }

void EDG_DA::set_tool(int code) {
    // This and the redraw happen before the code is looked at, so an unknown code keeps the tool
    // but still clears the object type selection.
    if (edg_db) edg_db->o_type_list.deselect_all();
    redraw();
    std::unique_ptr<EDG_TOOL> tool;
    switch (code) {
        case pen_tool_code: tool = std::make_unique<EDG_PEN_TOOL>(this); break;
        case o_type_tool_code: tool = std::make_unique<EDG_O_TYPE_TOOL>(this); break;
        case dependency_tool_code: tool = std::make_unique<EDG_DEPENDENCY_TOOL>(this); break;
        case inheritance_tool_code: tool = std::make_unique<EDG_INHERITANCE_TOOL>(this); break;
        case comment_tool_code: tool = std::make_unique<EDG_COMMENT_TOOL>(this); break;
        case delete_tool_code: tool = std::make_unique<EDG_DELETE_TOOL>(this); break;
        default: return;
    }
    install_tool(std::move(tool));
}

int EDG_DA::content_width() {
    int m = 0;
    if (edg_db) {
        for (EDG_O_TYPE* o : edg_db->o_type_list) m = std::max(m, o->right());
        for (EDG_COMMENT* c : edg_db->comment_list) m = std::max(m, c->right());
    }
    // The margin of 50 is in diagram units and so scales with the zoom: a rightmost edge at 350
    // gives 400 units, which is 200 pixels at zoom 50.
    return zoomed_value(m + 50);
}

int EDG_DA::content_height() {
    int m = 0;
    if (edg_db) {
        for (EDG_O_TYPE* o : edg_db->o_type_list) m = std::max(m, o->bottom());
        for (EDG_COMMENT* c : edg_db->comment_list) m = std::max(m, c->bottom());
    }
    return zoomed_value(m + 50);
}

void EDG_DA::layout_diagram() {
    if (edg_db) edg_db->layout();
}

void EDG_DA::draw_diagram(CANVAS& canvas) {
    if (!edg_db) return;
    // Built anew for each drawing pass, so a changed zoom or notation takes effect at the next
    // one.
    DRAW_CONTEXT context{canvas, zoom_factor, vorane_notation()};
    edg_db->draw(context);
}

void EDG_DA::deselect_all() {
    if (edg_db) edg_db->deselect_all();
}

QString EDG_DA::image_file_name() { return project_base_name() + QStringLiteral("_EDG"); }
