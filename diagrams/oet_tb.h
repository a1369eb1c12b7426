#pragma once

#include "diagrams/da_tb.h"

class OET_DA;

// The tool bar of the object-event table, with its check-methods mode and
// the switch that hides the gray (disabled) methods.
class OET_TB : public DA_TB {
public:
    OET_TB(OET_DA* da, MAIN_EVH* main_evh, QWidget* parent = nullptr);

    static const QString& removing_computed_methods_text();

    OET_DA* oet_da;
    QToolButton* pen_b = nullptr;
    QToolButton* create_object_b = nullptr;
    QToolButton* create_event_b = nullptr;
    QToolButton* create_method_b = nullptr;
    QToolButton* alias_b = nullptr;
    QToolButton* exp_excell_b = nullptr;
    QToolButton* check_methods_b = nullptr;
    QToolButton* hide_b = nullptr;
    QToolButton* switch_b = nullptr;

    QString delete_tooltip() const override { return QStringLiteral("Delete Method tool"); }

    void enable_edit_tools();
    // Insensitive edit buttons and the pen as the tool.
    void disable_edit_tools();
    // The click action of check_methods_b: enters or leaves the mode.
    void toggle_check_methods();
    // The click action of hide_b.
    void toggle_gray_methods();
    // Every tool toggle but check_methods_b, and the add-object, add-event
    // and both export buttons, insensitive (true) or sensitive again.
    void set_tool_buttons_locked(bool locked);

protected:
    void build_buttons() override;
    void add_buttons() override;
    void connect_actions() override;

private:
    void enter_check_methods();
    void leave_check_methods();
    void status(const QString& text);
};
