#pragma once

#include "diagrams/da_tb.h"

// The drawing tool bar of the state-machine view.
class FSM_TB : public DA_TB {
public:
    FSM_TB(DRAW_AREA* da, MAIN_EVH* main_evh, QWidget* parent = nullptr);

    QToolButton* pen_b = nullptr;
    QToolButton* state_b = nullptr;
    QToolButton* initial_state_b = nullptr;
    QToolButton* final_state_b = nullptr;
    QToolButton* transition_b = nullptr;

    QString delete_tooltip() const override { return QStringLiteral("Delete state tool"); }

    // pen_b, the four state and transition tools, delete_b, exp_paint_b and
    // print_b sensitive.
    void enable_state_tools();
    // The four state and transition tools, exp_paint_b, print_b and delete_b
    // insensitive (the pen and the zoom buttons stay).
    void disable_state_tools();
    // A machine that can only be looked at: disable_state_tools, then
    // exp_paint_b, print_b and pen_b sensitive again.
    void enable_view_buttons();

protected:
    void build_buttons() override;
    void add_buttons() override;
    void connect_actions() override;
};
