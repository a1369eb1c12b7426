/*
 * Adds the five state-machine tools to the common drawing tool bar, ties each to its tool code and
 * pointer, and switches groups of buttons on and off. The buttons must be built before they can be
 * placed or connected. Switching the state tools off may also change the active tool, since a
 * pressed tool gives way to the pen.
 */
#include "statemachines/fsm_tb.h"

#include "diagrams/tool_cursors.h"

#include <QToolButton>

namespace {

// The state-machine pointers are made anew at every selection.
const QCursor& fresh_cursor(const char* key) {
    // All four pointers share this one object, and the reference returned is to it. After
    // state_cursor() and then transition_cursor(), both references show the transition picture, so
    // a caller must use or copy the result before the next call.
    static QCursor slot;
    slot = TOOL_CURSORS::from_picture(QString::fromLatin1(key));
    return slot;
}
// Functions without parameters, so that their addresses can be handed to connect_tool just as
// &TOOL_CURSORS::pen is.
const QCursor& initial_state_cursor() { return fresh_cursor("Initial_state"); }
const QCursor& state_cursor() { return fresh_cursor("State"); }
const QCursor& final_state_cursor() { return fresh_cursor("Final_state"); }
const QCursor& transition_cursor() { return fresh_cursor("Transition"); }

}  // namespace

// While the DA_TB part is under construction, virtual calls do not reach the overrides below; that
// is why make() is called from this body.
FSM_TB::FSM_TB(DRAW_AREA* area, MAIN_EVH* handler, QWidget* parent) : DA_TB(area, handler, parent) { make(); }

void FSM_TB::build_buttons() {
    pen_b = new_button(QStringLiteral("Pen"), QStringLiteral("Pen tool"), true);
    pen_b->setChecked(true);
    initial_state_b = new_button(QStringLiteral("Initial_state"), QStringLiteral("Initial-state tool"), true);
    state_b = new_button(QStringLiteral("State"), QStringLiteral("State tool"), true);
    final_state_b = new_button(QStringLiteral("Final_state"), QStringLiteral("Final-state tool"), true);
    transition_b = new_button(QStringLiteral("Transition"), QStringLiteral("Transition tool"), true);
    // delete_b, exp_paint_b and print_b are inherited and not assigned here, yet add_buttons
    // places them, so the base step must not be dropped.
    DA_TB::build_buttons();
    for (QToolButton* b : {pen_b, initial_state_b, state_b, final_state_b, transition_b})
        toggle_button_list.push_back(b);
}

void FSM_TB::add_buttons() {
    for (QToolButton* b : {pen_b, initial_state_b, state_b, final_state_b, transition_b, delete_b}) addWidget(b);
    addSeparator();
    addWidget(exp_paint_b);
    addWidget(print_b);
    addSeparator();
    add_zoom_buttons();
}

void FSM_TB::connect_actions() {
    DA_TB::connect_actions();
    connect_tool(pen_b, pen_tool_code, &TOOL_CURSORS::pen);
    connect_tool(initial_state_b, initial_state_tool_code, &initial_state_cursor);
    connect_tool(state_b, state_tool_code, &state_cursor);
    connect_tool(final_state_b, final_state_tool_code, &final_state_cursor);
    connect_tool(transition_b, transition_tool_code, &transition_cursor);
}

void FSM_TB::enable_state_tools() {
    for (QToolButton* b :
         {pen_b, state_b, initial_state_b, final_state_b, transition_b, exp_paint_b, print_b, delete_b})
        b->setEnabled(true);
}

void FSM_TB::disable_state_tools() {
    for (QToolButton* b : {state_b, initial_state_b, final_state_b, transition_b, exp_paint_b, print_b, delete_b})
        b->setEnabled(false);
    // A tool that cannot be used is never the one shown pressed: the pen
    // takes over.
    for (QToolButton* b : {state_b, initial_state_b, final_state_b, transition_b}) {
        // Pressing the pen button and choosing its tool go together, so the button shown and the
        // tool in use agree. After one replacement the search can stop.
        if (b->isChecked()) {
            pen_b->setChecked(true);
            select_tool(pen_b, pen_tool_code, TOOL_CURSORS::pen());
            break;
        }
    }
}

void FSM_TB::enable_view_buttons() {
    // Has to come first: it makes exp_paint_b and print_b insensitive, and the loop below turns
    // them on again. It also hands a pressed state tool over to the pen.
    disable_state_tools();
    for (QToolButton* b : {exp_paint_b, print_b, pen_b}) b->setEnabled(true);
}
