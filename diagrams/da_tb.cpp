/*
 * Builds a diagram window's tool bar and turns its clicks into calls on the drawing area. Tool
 * toggles go through select_tool, which keeps one pressed, while zoom clicks change the area's
 * factor and then redraw. The area may be null, in which case nothing is drawn, zoomed or
 * exported.
 */
#include "diagrams/da_tb.h"

#include "diagrams/draw_area.h"
#include "diagrams/tool_cursors.h"

#include <QToolButton>

DA_TB::DA_TB(DRAW_AREA* area, MAIN_EVH* handler, QWidget* parent) : ANY_TB(parent), da(area), main_evh(handler) {}

// The steps are virtual, so they reach an heir's overrides only once the heir's own constructor is
// running. Buttons are built first because the later steps use their pointers.
void DA_TB::make() {
    toggle_button_list.clear();
    build_buttons();
    add_buttons();
    connect_actions();
    if (da) da->set_tool(pen_tool_code);
}

void DA_TB::build_buttons() {
    delete_b = new_button(QStringLiteral("Delete"), delete_tooltip(), true);
    toggle_button_list.push_back(delete_b);
    exp_paint_b = new_button(QStringLiteral("Export_paint"), QStringLiteral("Export as image"), false);
    print_b = new_button(QStringLiteral("print"), QStringLiteral("Print..."), false);
    zoom_out_b = new_button(QStringLiteral("zoom_min"), QStringLiteral("Zoom out"), false);
    zoom_in_b = new_button(QStringLiteral("zoom_plus"), QStringLiteral("Zoom in"), false);
    zoom_normal_b = new_button(QStringLiteral("zoom_normal"), QStringLiteral("Zoom to normal size"), false);
}

void DA_TB::add_zoom_buttons() {
    addWidget(zoom_in_b);
    addWidget(zoom_out_b);
    addWidget(zoom_normal_b);
}

void DA_TB::connect_actions() {
    connect_tool(delete_b, delete_tool_code, &TOOL_CURSORS::delete_tool);
    QObject::connect(exp_paint_b, &QToolButton::clicked, this, [this] {
        if (da) da->export_image();
    });
    QObject::connect(print_b, &QToolButton::clicked, this, [this] {
        if (da) da->print();
    });
    QObject::connect(zoom_in_b, &QToolButton::clicked, this, [this] { zoom_in(); });
    QObject::connect(zoom_out_b, &QToolButton::clicked, this, [this] { zoom_out(); });
    QObject::connect(zoom_normal_b, &QToolButton::clicked, this, [this] { zoom_normal(); });
}

// The cursor is passed as a function and called at each click, so wiring the button creates no
// cursor.
void DA_TB::connect_tool(QToolButton* button, int code, const QCursor& (*cursor)()) {
    QObject::connect(button, &QToolButton::clicked, this,
                     [this, button, code, cursor] { select_tool(button, code, cursor()); });
}

void DA_TB::select_tool(QToolButton* button, int code, const QCursor& cursor) {
    if (dont_enable) return;
    dont_enable = true;
    // Qt flips a checkable button before it emits clicked, so unchecked here means the pressed
    // tool was clicked again. setChecked emits no clicked signal, so neither branch re-enters this
    // method.
    if (button->isChecked()) {
        if (da) da->set_tool(code);
        unselect_others(button);
        if (da) da->setCursor(cursor);
    } else {
        button->setChecked(true);
    }
    dont_enable = false;
}

void DA_TB::unselect_others(QToolButton* button) {
    for (QToolButton* b : toggle_button_list)
        if (b != button) b->setChecked(false);
}

// A redraw sizes the picture before it lays out the diagram; the second one measures the content
// after the first one's layout.
void DA_TB::redraw_twice() {
    if (!da) return;
    da->redraw();
    da->redraw();
}

void DA_TB::zoom_in() {
    if (!da) return;
    // The factor is a percentage which the area clamps to its limits: from 100 a step gives 125,
    // and a length of 40 becomes 50 pixels.
    da->add_to_zoom(zoom_step);
    redraw_twice();
}

void DA_TB::zoom_out() {
    if (!da) return;
    da->add_to_zoom(-zoom_step);
    redraw_twice();
}

void DA_TB::zoom_normal() {
    if (!da) return;
    da->set_zoom_factor(100);
    redraw_twice();
}
