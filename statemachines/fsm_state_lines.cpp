// The parts of the state figures that deal with attached transition lines.
#include "statemachines/fsm_state.h"

void FSM_STATE::attach_line_ends() {}

FSM_TRANSITION* FSM_STATE::transition_at_raster_point(const FSM_RASTER_POINT*) const { return nullptr; }

FSM_TRANSITION* FSM_STATE::transition_by_mm_element(const MM_TRANSITION*) const { return nullptr; }

void FSM_STATE::move_by(int dx, int dy) {
    const QPoint c = center();
    set_center(kept_on_canvas({c.x() + dx, c.y() + dy}));
}
