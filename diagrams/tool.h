#pragma once

#include <QPoint>

// Base of the diagram tools. The drawing area calls these on its active tool
// for the pointer and key events it receives; every one does nothing unless
// a tool redefines it. Positions are read by the tool itself from its area
// (pointer_position, or last_clicked_coord after a press).
class TOOL {
public:
    virtual ~TOOL() = default;

    // A position the tool remembers between events, in diagram units.
    QPoint last_coord{0, 0};

    virtual void on_left_press() {}
    virtual void on_right_press() {}
    virtual void on_left_double_press() {}
    virtual void on_right_double_press() {}
    virtual void on_left_release() {}
    virtual void on_right_release() {}
    virtual void on_left_drag() {}
    virtual void on_right_drag() {}
    // Pointer motion with no button down.
    virtual void on_motion() {}
    // A key pressed while the area has the focus; the key is a Qt::Key.
    virtual void on_key_press(int key) { (void)key; }
};

// A tool bound to one kind of drawing area.
template <class AREA>
class TOOL_OF : public TOOL {
public:
    explicit TOOL_OF(AREA* area) : da(area) {}
    AREA* da;
};
