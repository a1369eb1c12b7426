// Plain pages that hold the notebook's places until the diagram windows are
// plugged in.
#pragma once

#include "shell/ports/shell_ports.h"

#include <QString>

#include <memory>

class QWidget;

class PLACEHOLDER_PAGE : public DIAGRAM_PAGE {
public:
    PLACEHOLDER_PAGE();
    ~PLACEHOLDER_PAGE() override;
    QWidget* page() override { return page_; }
    bool has_tool(DIAGRAM_TOOL) const override { return false; }
    bool tool_selected(DIAGRAM_TOOL) const override { return false; }
    bool tool_enabled(DIAGRAM_TOOL) const override { return false; }
    void press_tool(DIAGRAM_TOOL) override {}

private:
    QWidget* page_;  // owned by the notebook once added
};

class PLACEHOLDER_SUB_VIEW : public SUB_VIEW_PORT {
public:
    DIAGRAM_PAGE* edg_w() override { return &edg_; }
    DIAGRAM_PAGE* oet_w() override { return &oet_; }
    DIAGRAM_PAGE* fsm_w() override { return &fsm_; }
    QString title() const override { return QStringLiteral("Main View"); }
    void show_project(TORVALE_DATABASE*) override {}

private:
    PLACEHOLDER_PAGE edg_, oet_, fsm_;
};
