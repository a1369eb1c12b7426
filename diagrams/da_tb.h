#pragma once

#include "diagrams/any_tb.h"

#include <QCursor>

class DRAW_AREA;
class MAIN_EVH;
class QToolButton;

// The tool bar of a diagram window: chooses the area's tool (exactly one
// tool toggle pressed, the area gets the tool and its pointer), zooms, and
// offers export and print. Heirs add their view's buttons and call make()
// at the end of their constructor.
class DA_TB : public ANY_TB {
public:
    static constexpr int zoom_step = 25;

    DA_TB(DRAW_AREA* da, MAIN_EVH* main_evh, QWidget* parent = nullptr);

    DRAW_AREA* da;
    MAIN_EVH* main_evh;
    QToolButton* delete_b = nullptr;
    QToolButton* exp_paint_b = nullptr;
    QToolButton* print_b = nullptr;
    QToolButton* zoom_out_b = nullptr;
    QToolButton* zoom_in_b = nullptr;
    QToolButton* zoom_normal_b = nullptr;
    // True while a click action runs; clicks arriving meanwhile are dropped.
    bool dont_enable = false;

    // The click action of every tool toggle. A click that pressed the button
    // installs the tool, releases the other toggles and sets the pointer; a
    // click that released the active tool's button presses it again.
    void select_tool(QToolButton* button, int code, const QCursor& cursor);
    // Releases every toggle of toggle_button_list but the given one.
    void unselect_others(QToolButton* button);
    // Zoom by zoom_step, or back to 100; the area is redrawn.
    void zoom_in();
    void zoom_out();
    void zoom_normal();
    // The tooltip of the delete button.
    virtual QString delete_tooltip() const { return QStringLiteral("Delete tool"); }

protected:
    // initialize (build_buttons, add_buttons, connect_actions), then the pen
    // tool on the area.
    void make();
    // Makes delete_b, exp_paint_b, print_b and the zoom buttons and appends
    // delete_b to toggle_button_list; heirs make their own first.
    virtual void build_buttons();
    virtual void add_buttons() = 0;
    // Attaches the click actions of delete_b, exp_paint_b, print_b and the
    // zoom buttons.
    virtual void connect_actions();
    // Wires a tool toggle to select_tool.
    void connect_tool(QToolButton* button, int code, const QCursor& (*cursor)());
    void redraw_twice();
    // Zoom in, zoom out, zoom normal, in that order.
    void add_zoom_buttons();
};
