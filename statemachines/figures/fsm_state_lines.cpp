// The parts of the state figures that deal with attached transition lines.
#include "statemachines/figures/fsm_state.h"

#include "statemachines/figures/fsm_transition.h"

// Polyline points count from 1, so a line that starts here has its point 1 set and one that ends
// here has its point count() set.
void FSM_STATE::attach_line_ends() {
    for (const FSM_RASTER_POINT& p : raster_list) {
        EDG_POLYLINE* line = p.polyline;
        if (!line || line->is_empty()) continue;
        line->set_point(p.first ? 1 : line->count(), p.raster());
    }
}

// The search runs to the end of the list, so when lines share the point the last match in list
// order is returned, and null when there is none.
FSM_TRANSITION* FSM_STATE::transition_at_raster_point(const FSM_RASTER_POINT* p) const {
    FSM_TRANSITION* found = nullptr;
    for (FSM_TRANSITION* t : transition_list)
        if (t->from_state_raster_point == p || t->to_state_raster_point == p) found = t;
    return found;
}

void FSM_STATE::release_raster_point(FSM_RASTER_POINT* p, const FSM_TRANSITION* leaving, bool from_end) {
    if (!p) return;
    for (FSM_TRANSITION* other : transition_list)
        for (const bool from : {true, false}) {
            // Only the one end that leaves is skipped. A self-loop's other end is still examined
            // and can keep the point taken.
            if (other == leaving && from == from_end) continue;
            const FSM_STATE* end_state = from ? other->from_state : other->to_state;
            const FSM_RASTER_POINT* end = from ? other->from_state_raster_point : other->to_state_raster_point;
            if (end_state != this || end != p) continue;
            // Recording the remaining line and which of its ends lies here lets attach_line_ends()
            // go on moving the right end.
            p->occupy(other->polyline.get(), from);
            return;
        }
    p->clear_polyline();
    p->set_free();
}

FSM_TRANSITION* FSM_STATE::transition_by_mm_element(const MM_TRANSITION* t) const {
    FSM_TRANSITION* found = nullptr;
    for (FSM_TRANSITION* f : transition_list)
        if (f->holds(t)) found = f;
    return found;
}

void FSM_STATE::move_by(int dx, int dy) {
    const QPoint c = center();
    set_center(kept_on_canvas({c.x() + dx, c.y() + dy}));
    // Only lines with both ends on this state shift as a whole; lines to other states are left
    // alone here.
    for (FSM_TRANSITION* t : transition_list)
        if (t->from_state == this && t->to_state == this) t->polyline->translate(dx, dy);
}
