#pragma once

#include "diagrams/figures/color_cst.h"
#include "diagrams/edg_tool.h"

// The selection tool of the graph: selects by click, adds to the selection
// after the Ctrl key, selects by a dragged rectangle, moves boxes, comments,
// cardinality labels, bends and whole selections, collapses and expands
// boxes with the right button and opens an element's window on a
// double-click.
class EDG_PEN_TOOL : public EDG_TOOL, public COLOR_CST {
public:
    using EDG_TOOL::EDG_TOOL;

    EDG_O_TYPE* selected_o_type = nullptr;
    EDG_DEPENDENCY* selected_dependency = nullptr;
    EDG_INHERITANCE* selected_inheritance = nullptr;
    EDG_COMMENT* selected_comment = nullptr;
    EDG_NAME_BOX* selected_name_box = nullptr;
    EDG_CARD_BOX* selected_card_box = nullptr;
    // The next press adds to the selection, and a drag moves all of it.
    bool multiple_selection_on = false;
    // The selection was moved as a whole since the rectangle.
    bool moved = false;
    // A selection rectangle is being drawn.
    bool draw_rect = false;

    void on_key_press(int key) override;
    void on_left_press() override { select_at_pointer(); }
    void on_right_press() override { toggle_contract(); }
    void on_left_double_press() override { open_selected(); }
    void on_left_drag() override;
    void on_left_release() override;

    void select_at_pointer();
    void toggle_contract();
    void open_selected();
    // With no box, dependency or inheritance selected: selects what lies in
    // the rectangle from last_coord to the pointer, moves last_coord to the
    // pointer and counts the boxes and comments selected; otherwise 0.
    int select_in_rectangle();
    // Removes the nearly straight bends of the selected lines.
    void straighten_selection();

private:
    void mark_modified();
};
