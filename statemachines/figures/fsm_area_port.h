#pragma once

// What the state-machine drawing area asks of the figure model it shows.
// The state-machine figure database implements it; the drawing area holds
// no more of the figures than this.

class CANVAS;
class MM_OBJECT_TYPE;
class MM_ROLE_FSM;

class FSM_DB_PORT {
public:
    virtual ~FSM_DB_PORT() = default;
    // The machine and the object type shown; null when none.
    virtual MM_ROLE_FSM* current_fsm_role() const = 0;
    virtual MM_OBJECT_TYPE* current_o_type() const = 0;
    // Over the shown machine, in diagram units: the largest right edge of a
    // state or x + width of a label, and the largest bottom edge of a state
    // or y + height of a label; 0 when no machine is shown.
    virtual int extent_right() const = 0;
    virtual int extent_bottom() const = 0;
    virtual void layout() = 0;
    // Draws the shown machine at the area's zoom factor (in percent).
    virtual void draw(CANVAS& canvas, int zoom_factor) = 0;
    // Clears the selection of the shown machine's states.
    virtual void deselect_states() = 0;
};
