/*
 * Builds the graph's tool bar: one checkable button for each drawing tool, followed by the
 * inherited paint, print and zoom buttons. Each drawing button is tied to a tool code and a
 * cursor, and editing can be switched off as a whole, which leaves the pen.
 */
#include "diagrams/edg_tb.h"

#include "diagrams/tool_cursors.h"

#include <QToolButton>

// make() has to run here: during the base constructor virtual calls would not reach this class's
// overrides, and the null initialisers of the button fields would afterwards wipe what had been
// built.
EDG_TB::EDG_TB(DRAW_AREA* area, MAIN_EVH* handler, QWidget* parent) : DA_TB(area, handler, parent) { make(); }

void EDG_TB::build_buttons() {
    pen_b = new_button(QStringLiteral("Pen"), QStringLiteral("Pen tool"), true);
    pen_b->setChecked(true);
    o_type_b = new_button(QStringLiteral("O_type"), QStringLiteral("Add O-Type tool"), true);
    dependency_b = new_button(QStringLiteral("Dependency"), QStringLiteral("Add Dependency tool"), true);
    inheritance_b = new_button(QStringLiteral("Inheritance"), QStringLiteral("Add Inheritance tool"), true);
    comment_b = new_button(QStringLiteral("Comment"), QStringLiteral("Add Comment tool"), true);
    DA_TB::build_buttons();
    for (QToolButton* b : {pen_b, o_type_b, dependency_b, inheritance_b, comment_b}) toggle_button_list.push_back(b);
}

void EDG_TB::add_buttons() {
    for (QToolButton* b : {pen_b, o_type_b, dependency_b, inheritance_b, comment_b, delete_b}) addWidget(b);
    addSeparator();
    addWidget(exp_paint_b);
    addWidget(print_b);
    addSeparator();
    add_zoom_buttons();
}

void EDG_TB::connect_actions() {
    DA_TB::connect_actions();
    connect_tool(pen_b, pen_tool_code, &TOOL_CURSORS::pen);
    connect_tool(o_type_b, o_type_tool_code, &TOOL_CURSORS::o_type);
    connect_tool(dependency_b, dependency_tool_code, &TOOL_CURSORS::dependency);
    connect_tool(inheritance_b, inheritance_tool_code, &TOOL_CURSORS::inheritance);
    connect_tool(comment_b, comment_tool_code, &TOOL_CURSORS::comment);
}

void EDG_TB::enable_edit_tools() {
    for (QToolButton* b : {o_type_b, dependency_b, inheritance_b, comment_b, delete_b}) b->setEnabled(true);
}

// Greying out the buttons would not by itself end an edit tool already in use, so the pen is also
// checked and selected.
void EDG_TB::disable_edit_tools() {
    for (QToolButton* b : {o_type_b, dependency_b, inheritance_b, comment_b, delete_b}) b->setEnabled(false);
    pen_b->setChecked(true);
    select_tool(pen_b, pen_tool_code, TOOL_CURSORS::pen());
}
