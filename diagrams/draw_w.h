#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <optional>

class DA_TB;
class DRAW_AREA;
class MAIN_EVH;
class QHBoxLayout;
class QVBoxLayout;
class SUB_VIEW_MODEL;

// Common base of the three diagram windows: a tool bar above a drawing
// area, in a form the main window puts into the window's tab. Heirs make
// their area and bar in build_widgets and call make() at the end of their
// constructor.
class DRAW_W {
public:
    DRAW_W(QWidget* containing_window, MAIN_EVH* main_evh);
    virtual ~DRAW_W();
    DRAW_W(const DRAW_W&) = delete;
    DRAW_W& operator=(const DRAW_W&) = delete;

    MAIN_EVH* main_evh;
    QWidget* containing_window;
    // The widget the main window places in the tab; its layout is v_box.
    QPointer<QWidget> form;
    QVBoxLayout* v_box = nullptr;
    // For the heirs' own rows.
    QHBoxLayout* h_form = nullptr;
    // The area's pointer, kept while the window is busy.
    std::optional<QCursor> idle_da_pointer;

    virtual DRAW_AREA* da() const = 0;
    virtual DA_TB* tb() const = 0;
    // The window and its area show the view's figure model of their kind
    // (SUB_VIEW.show_model).
    virtual void show_view_model(SUB_VIEW_MODEL* model) { (void)model; }

    // Wait pointer, input held back, tool bar insensitive, drawing off. A
    // second call keeps the pointer saved by the first.
    void set_busy();
    // The saved pointer, input and tool bar back, drawing on, redraw.
    void set_idle();
    void redraw();

protected:
    // build_widgets, pack_widgets, fill_widgets, connect_actions.
    void make();
    // Makes form, the area and the tool bar.
    virtual void build_widgets() = 0;
    // form gets, top to bottom, the tool bar, a separator and the area's
    // scroll area, which takes the remaining space.
    virtual void pack_widgets();
    virtual void fill_widgets() {}
    virtual void connect_actions() {}
};
