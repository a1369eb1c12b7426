#pragma once

// The state-machine figure model as the drawing area and the minimisation
// see it.

#include "statemachines/figures/fsm_area_port.h"
#include "statemachines/figures/fsm_db.h"
#include "statemachines/analysis/minimise.h"

// What the state-machine drawing area asks of the figure model it shows.
class FSM_DB_AREA_PORT : public FSM_DB_PORT {
public:
    explicit FSM_DB_AREA_PORT(FSM_DB& db) : db_(db) {}
    FSM_DB& fsm_db() const { return db_; }

    MM_ROLE_FSM* current_fsm_role() const override;
    MM_OBJECT_TYPE* current_o_type() const override { return db_.current_o_type; }
    int extent_right() const override;
    int extent_bottom() const override;
    void layout() override { db_.layout(); }
    void draw(CANVAS& canvas, int zoom_factor) override { db_.draw(canvas, zoom_factor); }
    void deselect_states() override;

private:
    FSM_DB& db_;
};

// The main view's figures for the grid layout of a minimised machine and
// for keeping a machine's layout across the minimisation.
class FSM_DB_LAYOUT_PORT : public FSM_LAYOUT_PORT {
public:
    explicit FSM_DB_LAYOUT_PORT(FSM_DB& db) : db_(db) {}
    void place_states(MM_ROLE_FSM* fsm, const std::vector<FSM_STATE_PLACE>& places) override;
    std::shared_ptr<FSM_LAYOUT_MEMO> save_layout(MM_ROLE_FSM* fsm) override;
    void restore_layout(MM_ROLE_FSM* fsm, const FSM_LAYOUT_MEMO& memo) override;

private:
    FSM_DB& db_;
};
