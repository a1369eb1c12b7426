#pragma once

#include "diagrams/edg_tool.h"

// Adds an object type where the last press was: its naming dialog creates it.
class EDG_O_TYPE_TOOL : public EDG_TOOL {
public:
    using EDG_TOOL::EDG_TOOL;
    void on_left_release() override;
};

// Adds a comment where the last press was, through the comment dialog.
class EDG_COMMENT_TOOL : public EDG_TOOL {
public:
    using EDG_TOOL::EDG_TOOL;
    void on_left_release() override;
};

// Draws a dependency from the box pressed on (the master) to the box
// released on (the dependent), then opens the new-dependency dialog.
class EDG_DEPENDENCY_TOOL : public EDG_TOOL {
public:
    using EDG_TOOL::EDG_TOOL;
    EDG_O_TYPE* master = nullptr;
    EDG_O_TYPE* dependent = nullptr;
    QPoint master_coord;
    void on_left_press() override;
    void on_left_drag() override;
    void on_left_release() override;
};

// Draws an inheritance from the box pressed on (the sub type) to the box
// released on (the super type), then opens the inheritance naming dialog.
class EDG_INHERITANCE_TOOL : public EDG_TOOL {
public:
    using EDG_TOOL::EDG_TOOL;
    EDG_O_TYPE* super_type = nullptr;
    EDG_O_TYPE* sub_type = nullptr;
    QPoint sub_coord;
    void on_left_press() override;
    void on_left_drag() override;
    void on_left_release() override;
};

// Picks the figure under the press (box before inheritance before
// dependency before comment), lets a picked box follow the pointer, and
// deletes the picked element at the release.
class EDG_DELETE_TOOL : public EDG_TOOL {
public:
    using EDG_TOOL::EDG_TOOL;
    EDG_O_TYPE* selected_o_type = nullptr;
    EDG_INHERITANCE* selected_inheritance = nullptr;
    EDG_DEPENDENCY* selected_dependency = nullptr;
    EDG_COMMENT* selected_comment = nullptr;
    void on_left_press() override;
    void on_left_drag() override;
    void on_left_release() override;
};
