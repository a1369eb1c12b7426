#pragma once

#include "diagrams/draw_area.h"
#include "statemachines/figures/fsm_area_port.h"

#include <functional>
#include <memory>

class CANVAS;
class FSM_DA;
class MM_OBJECT_TYPE;
class MM_ROLE_FSM;

// Makes the state-machine tools; the state-machine editor supplies it.
class FSM_TOOL_FACTORY {
public:
    virtual ~FSM_TOOL_FACTORY() = default;
    // The new tool of the code (TB_CST), or null for a code it does not know.
    virtual std::unique_ptr<TOOL> make_tool(int code, FSM_DA* area) = 0;
};

// The drawing area of the state machines of one object type.
class FSM_DA : public DRAW_AREA {
public:
    // window: the containing window; fsm_db may be null until a view is
    // shown; tools: the maker of the tools (without one the area has a pen
    // that does nothing).
    FSM_DA(QWidget* window, MAIN_EVH* main_evh, FSM_DB_PORT* fsm_db, FSM_TOOL_FACTORY* tools);

    FSM_DB_PORT* fsm_db = nullptr;
    QWidget* any_w = nullptr;
    FSM_TOOL_FACTORY* tools = nullptr;
    // Run after every layout: the state-machine window refreshes its labels.
    std::function<void()> after_layout;

    void set_fsm_db(FSM_DB_PORT* db) { fsm_db = db; }
    MM_ROLE_FSM* current_fsm_role() const;
    MM_OBJECT_TYPE* current_o_type() const;

    // Clears the shown machine's states' selection (no redraw), then a new
    // tool for a code the factory knows.
    void set_tool(int code) override;
    int content_width() override;
    int content_height() override;
    void layout_diagram() override;
    void draw_diagram(CANVAS& canvas) override;
    void deselect_all() override;
    // base + "_FSM_" [+ o-type + "_" [+ machine]]; every piece made safe
    // for a file name.
    QString image_file_name() override;
};
