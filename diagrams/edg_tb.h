#pragma once

#include "diagrams/da_tb.h"

// The tool bar of the existence dependency graph.
class EDG_TB : public DA_TB {
public:
    EDG_TB(DRAW_AREA* da, MAIN_EVH* main_evh, QWidget* parent = nullptr);

    QToolButton* pen_b = nullptr;
    QToolButton* o_type_b = nullptr;
    QToolButton* dependency_b = nullptr;
    QToolButton* inheritance_b = nullptr;
    QToolButton* comment_b = nullptr;

    // The main view's graph can be edited; another view's only looked at:
    // its edit buttons are insensitive and the pen is the tool.
    void enable_edit_tools();
    void disable_edit_tools();

protected:
    void build_buttons() override;
    void add_buttons() override;
    void connect_actions() override;
};
