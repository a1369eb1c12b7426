#pragma once

#include "diagrams/figures/color_cst.h"
#include "diagrams/figures/oet_item.h"
#include "diagrams/tb_cst.h"
#include "diagrams/tool.h"

class OET;
class OET_DA;
class OET_EVENT;
class OET_O_TYPE;

// Base of the table's tools. Every one shows what lies under the pointer
// in the main window's status line, and draws the origin links of the cell
// under a right-button release.
class OET_TOOL : public TOOL_OF<OET_DA>, public OET_CST, public COLOR_CST {
public:
    using TOOL_OF<OET_DA>::TOOL_OF;

    OET_O_TYPE* prev_oet_o_type = nullptr;  // not used
    OET_EVENT* prev_oet_event = nullptr;  // not used

    OET* oet() const;
    void on_motion() override { show_pointer_info(); }
    void on_right_release() override;
    // Fills the OET window's object, event and method texts from the
    // column, row and cell under the pointer ("n/a" where there is none)
    // and shows them; only in the main window.
    void show_pointer_info();
    // The tool no longer points at anything of the table (it was replaced).
    virtual void forget_table() {}

protected:
    QObject* window() const;
};

// While the tool bar checks the methods: the shared operations only.
class OET_CHECK_METHODS_TOOL : public OET_TOOL, public TB_CST {
public:
    using OET_TOOL::OET_TOOL;
};

// Opens the add-method dialog for the row and column under the release.
class OET_ADD_METHOD_TOOL : public OET_TOOL, public TB_CST {
public:
    using OET_TOOL::OET_TOOL;
    void on_left_release() override { add_method_at(); }
    void add_method_at();
};

// Takes an acquired method's alias away, or asks for one.
class OET_ALIAS_TOOL : public OET_TOOL, public TB_CST {
public:
    using OET_TOOL::OET_TOOL;
    static const QString& no_cell_msg();
    static const QString& not_acquired_msg();
    void on_left_release() override { toggle_alias_at(); }
    void toggle_alias_at();
};

// Deletes the method of the cell under the release, else the object type
// of the column header, else the event of the row header.
class OET_DELETE_TOOL : public OET_TOOL {
public:
    using OET_TOOL::OET_TOOL;
    void on_left_release() override { delete_at(); }
    void delete_at();
};

// Marks column and row headers and exchanges two of a kind; the arrow keys
// move the marked row or column.
class OET_SWITCH_TOOL : public OET_TOOL {
public:
    using OET_TOOL::OET_TOOL;

    OET_O_TYPE* clicked_oet_o_type = nullptr;
    OET_EVENT* clicked_oet_event = nullptr;
    OET_O_TYPE* last_clicked_oet_o_type = nullptr;
    OET_EVENT* last_clicked_oet_event = nullptr;

    void on_left_press() override { mark_or_swap(); }
    void on_key_press(int key) override;
    void mark_or_swap();
    // The marked headers black again, and no marks.
    void reset_marks();
    void forget_table() override;
};

// The table's default tool: a press marks the header under it, a release
// on a cell opens the method's window.
class OET_PEN_TOOL : public OET_SWITCH_TOOL {
public:
    using OET_SWITCH_TOOL::OET_SWITCH_TOOL;
    void on_left_press() override;
    void on_left_release() override;
};
