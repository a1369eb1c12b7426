/*
 * Answers the drawing area and the minimisation out of one FSM_DB, which both ports hold by
 * reference. The area port looks only at the role now shown and answers null or 0 when there is
 * none. The layout port works on the machine it is given, shown or not: it sets state centres from
 * a list, or saves centres and curves in a memo and puts them back later. Either way the positions
 * are set first and each role is laid out once afterwards.
 */
#include "statemachines/figures/fsm_db_ports.h"

#include <algorithm>

MM_ROLE_FSM* FSM_DB_AREA_PORT::current_fsm_role() const {
    return db_.current_fsm_role ? db_.current_fsm_role->mm_element : nullptr;
}

int FSM_DB_AREA_PORT::extent_right() const {
    const FSM_ROLE* role = db_.current_fsm_role;
    if (!role) return 0;
    // Starting from 0 makes the extent 0 for an empty diagram and never negative. Labels count
    // too: a state ending at 320 and a label at x 300 that is 60 wide give 360.
    int r = 0;
    role->state_list.for_each_in_order([&](const FSM_STATE* s) { r = std::max(r, s->right()); });
    role->name_list.for_each_in_order([&](const FSM_NAME_BOX* b) { r = std::max(r, b->coord.x() + b->width()); });
    return r;
}

int FSM_DB_AREA_PORT::extent_bottom() const {
    const FSM_ROLE* role = db_.current_fsm_role;
    if (!role) return 0;
    int r = 0;
    role->state_list.for_each_in_order([&](const FSM_STATE* s) { r = std::max(r, s->bottom()); });
    role->name_list.for_each_in_order([&](const FSM_NAME_BOX* b) { r = std::max(r, b->coord.y() + b->height()); });
    return r;
}

void FSM_DB_AREA_PORT::deselect_states() {
    if (db_.current_fsm_role) db_.current_fsm_role->state_list.deselect_all();
}

namespace {
// The machine's figures as they stood, in the order of its lists: each
// state's centre, and each transition figure's shape by its pair of states.
// Put back in that order, the last of a state or pair stands, as in an
// FSM_LAYOUT made of them.
class MEMO : public FSM_LAYOUT_MEMO {
public:
    struct TRANSITION {
        const MM_STATE* from;
        const MM_STATE* to;
        FSM_TRANSITION_SHAPE shape;
    };
    std::vector<std::pair<const MM_STATE*, QPoint>> states;
    std::vector<TRANSITION> transitions;
};
}  // namespace

void FSM_DB_LAYOUT_PORT::place_states(MM_ROLE_FSM* fsm, const std::vector<FSM_STATE_PLACE>& places) {
    FSM_ROLE* role = db_.fsm_role_by_mm_element(fsm);
    if (!role) return;
    // A state without a figure in this role is passed over, and the others are still placed.
    for (const FSM_STATE_PLACE& p : places)
        if (FSM_STATE* figure = db_.state_by_mm_element(p.state, role)) figure->set_center({p.x, p.y});
    FSM_DB::layout_role(role);
}

std::shared_ptr<FSM_LAYOUT_MEMO> FSM_DB_LAYOUT_PORT::save_layout(MM_ROLE_FSM* fsm) {
    auto memo = std::make_shared<MEMO>();
    for (const FSM_ROLE* role : db_.fsm_role_list) {
        if (role->mm_element != fsm) continue;
        memo->states.reserve(memo->states.size() + static_cast<std::size_t>(role->state_list.count()));
        role->state_list.for_each_in_order([&](const FSM_STATE* s) {
            memo->states.emplace_back(s->mm_element, s->center());
            // A figure between two states stands in the transition list of both, so it is saved
            // only from the state it starts at.
            for (const FSM_TRANSITION* t : s->transition_list)
                if (t->from_state == s)
                    memo->transitions.push_back({s->mm_element, t->to_state->mm_element, t->shape()});
        });
    }
    return memo;
}

void FSM_DB_LAYOUT_PORT::restore_layout(MM_ROLE_FSM*, const FSM_LAYOUT_MEMO& memo) {
    // A memo of another class gives null here, and then nothing moves. The machine argument is not
    // needed, since each saved state leads to its own role.
    const auto* m = dynamic_cast<const MEMO*>(&memo);
    if (!m) return;
    std::vector<FSM_ROLE*> touched;
    for (const auto& [state, c] : m->states)
        if (FSM_STATE* figure = db_.state_figure(state)) {
            figure->set_center(c);
            FSM_ROLE* role = db_.fsm_role_by_mm_element(state->role_fsm);
            if (std::find(touched.begin(), touched.end(), role) == touched.end()) touched.push_back(role);
        }
    for (const MEMO::TRANSITION& t : m->transitions) {
        FSM_STATE* from = db_.state_figure(t.from);
        FSM_STATE* to = db_.state_figure(t.to);
        // A curve goes back only when both end states still have figures and all four control
        // points were saved.
        if (!from || !to || t.shape.control.size() != 4) continue;
        for (FSM_TRANSITION* figure : from->transition_list)
            if (figure->from_state == from && figure->to_state == to) {
                figure->polyline->set_points(t.shape.control);
                // This has to follow set_points, so that the curve is worked out from the restored
                // control points.
                figure->bezier->compute_discretisation();
                figure->fsm_name_box->coord = t.shape.label;
            }
    }
    for (FSM_ROLE* role : touched) FSM_DB::layout_role(role);
}
