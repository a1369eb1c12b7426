// The notebook's three diagram windows of the main view, as the main window
// sees them: each page's tool bar buttons answer the Tools menu, the zoom
// entries and the busy lock.
#pragma once

#include "diagrams/sub_view.h"
#include "shell/ports/shell_ports.h"

#include <memory>

class DRAW_W;
class FSM_EVH;
class FSM_W;
class QToolButton;

// One diagram window as a notebook page.
class DRAW_W_PAGE : public DIAGRAM_PAGE {
public:
    explicit DRAW_W_PAGE(DRAW_W* window) : window_(window) {}
    QWidget* page() override;
    DRAW_AREA* drawing_area() override;
    QWidget* tool_bar() override;
    bool has_tool(DIAGRAM_TOOL tool) const override { return button(tool) != nullptr; }
    bool tool_selected(DIAGRAM_TOOL tool) const override;
    bool tool_enabled(DIAGRAM_TOOL tool) const override;
    void press_tool(DIAGRAM_TOOL tool) override;
    bool can_zoom() const override { return true; }
    void zoom_in() override;
    void zoom_out() override;
    void zoom_normal() override;
    void redraw() override;
    void fit_to_window() override;
    void set_busy() override;
    void set_idle() override;

protected:
    // The tool bar's button for the tool; null when the bar has none.
    virtual QToolButton* button(DIAGRAM_TOOL tool) const = 0;
    DRAW_W* window_;
};

// The main view's windows over the open project's main view.
class MAIN_VIEW_WINDOWS : public SUB_VIEW_PORT {
public:
    explicit MAIN_VIEW_WINDOWS(const MAIN_VIEW_PARTS& parts);
    ~MAIN_VIEW_WINDOWS() override;

    DIAGRAM_PAGE* edg_w() override { return edg_page_.get(); }
    DIAGRAM_PAGE* oet_w() override { return oet_page_.get(); }
    DIAGRAM_PAGE* fsm_w() override { return fsm_page_.get(); }
    QString title() const override;
    void show_project(TORVALE_DATABASE* database) override;
    void project_read() override;
    void redraw_active_view() override;
    void show_fsm(MM_ROLE_FSM* machine, MM_OBJECT_TYPE* o_type) override;
    MM_ROLE_FSM* shown_fsm() const override;
    MM_OBJECT_TYPE* shown_o_type() const override;
    void show_view_model(SUB_VIEW_MODEL* model) override;
    void set_editing_tools(bool enabled) override;

    SUB_VIEW& sub_view() { return *sub_view_; }
    SUB_VIEW_MODEL* shown_model() const override;
    FSM_W* fsm_window() const;

private:
    FSM_EVH* fsm_handler_;
    std::unique_ptr<SUB_VIEW> sub_view_;
    std::unique_ptr<DRAW_W_PAGE> edg_page_, oet_page_, fsm_page_;
};
