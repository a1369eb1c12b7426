#include "statemachines/figures/fsm_db_ports.h"

#include <algorithm>

MM_ROLE_FSM* FSM_DB_AREA_PORT::current_fsm_role() const {
    return db_.current_fsm_role ? db_.current_fsm_role->mm_element : nullptr;
}

int FSM_DB_AREA_PORT::extent_right() const {
    const FSM_ROLE* role = db_.current_fsm_role;
    if (!role) return 0;
    int r = 0;
    for (const FSM_STATE* s : role->state_list) r = std::max(r, s->right());
    for (const FSM_NAME_BOX* b : role->name_list) r = std::max(r, b->coord.x() + b->width());
    return r;
}

int FSM_DB_AREA_PORT::extent_bottom() const {
    const FSM_ROLE* role = db_.current_fsm_role;
    if (!role) return 0;
    int r = 0;
    for (const FSM_STATE* s : role->state_list) r = std::max(r, s->bottom());
    for (const FSM_NAME_BOX* b : role->name_list) r = std::max(r, b->coord.y() + b->height());
    return r;
}

void FSM_DB_AREA_PORT::deselect_states() {
    if (db_.current_fsm_role) db_.current_fsm_role->state_list.deselect_all();
}

namespace {
class MEMO : public FSM_LAYOUT_MEMO {
public:
    FSM_LAYOUT layout;
};
}  // namespace

void FSM_DB_LAYOUT_PORT::place_states(MM_ROLE_FSM* fsm, const std::vector<FSM_STATE_PLACE>& places) {
    FSM_ROLE* role = db_.fsm_role_by_mm_element(fsm);
    if (!role) return;
    for (const FSM_STATE_PLACE& p : places)
        if (FSM_STATE* figure = db_.state_by_mm_element(p.state, role)) figure->set_center({p.x, p.y});
    FSM_DB::layout_role(role);
}

std::shared_ptr<FSM_LAYOUT_MEMO> FSM_DB_LAYOUT_PORT::save_layout(MM_ROLE_FSM* fsm) {
    auto memo = std::make_shared<MEMO>();
    memo->layout = db_.capture_layout(fsm);
    return memo;
}

void FSM_DB_LAYOUT_PORT::restore_layout(MM_ROLE_FSM*, const FSM_LAYOUT_MEMO& memo) {
    if (auto* m = dynamic_cast<const MEMO*>(&memo)) db_.apply_layout(m->layout);
}
