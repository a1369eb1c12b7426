#pragma once

#include "diagrams/draw_area.h"

#include <memory>

class OET;
class OET_PEN_TOOL;
class OET_TOOL;
class OET_W;

// The drawing area of the object-event table.
class OET_DA : public DRAW_AREA {
public:
    OET_DA(QWidget* window, MAIN_EVH* main_evh, OET* oet);
    ~OET_DA() override;

    OET* oet = nullptr;
    QWidget* any_w = nullptr;
    // The OET window of the main window, whose status line the tools fill;
    // null for an area outside the main window.
    OET_W* oet_w = nullptr;

    OET_TOOL* active_oet_tool() const;
    // Another table: the marks the tools hold in the old one are forgotten.
    void set_oet(OET* table);

    // Code 0 installs this area's one pen tool (made at the first choice,
    // so its marks survive other tools); 11, 15, 16, 17 and 20 make a new
    // add-method, switch, alias, check-methods or delete tool. No
    // deselection and no redraw.
    void set_tool(int code) override;
    // (OET.width + 30) and (OET.height + 30), zoomed.
    int content_width() override;
    int content_height() override;
    void layout_diagram() override;
    void draw_diagram(CANVAS& canvas) override;
    void deselect_all() override {}
    QString image_file_name() override;
    // The disabled (gray) cells shown again, or hidden.
    void show_gray_methods();
    void hide_gray_methods();
    // The method check is on: the cells show their check frames.
    bool checking_methods() const;

private:
    std::unique_ptr<OET_PEN_TOOL> pen_tool_;
};
