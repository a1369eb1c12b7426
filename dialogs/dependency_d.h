// The dependency dialogs: the one-name dialog with the four cardinalities,
// for a new dependency drawn from its master to its dependent and for
// changing an existing one.
#pragma once

#include "dialogs/ask_string_dialog.h"
#include "dialogs/dialog_entry.h"

class DIALOG_REPORTS;
class QLabel;
class QRadioButton;
class MM_DEPENDENCY;
class MM_OBJECT_TYPE;

class DEPENDENCY_D : public ASK_STRING_DIALOG {
    Q_OBJECT
public:
    QRadioButton* o_1 = nullptr;  // code 1
    QRadioButton* o_n = nullptr;  // code 2
    QRadioButton* m_1 = nullptr;  // code 3
    QRadioButton* m_n = nullptr;  // code 4
    QLabel* name_label = nullptr;
    // The chosen cardinality code.
    int dependency_type = 2;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    void set_dependency_type(int code) { dependency_type = code; }
    // The radio button of a cardinality code.
    QRadioButton* button_of(int code) const;

protected:
    using ASK_STRING_DIALOG::ASK_STRING_DIALOG;
    // The radio buttons, the caption, the name field and the buttons.
    void lay_out_dependency();
};

// "New Dependency": names the dependency from master to dependent and
// creates it; optional_n is chosen at the start.
class NEW_DEPENDENCY_D : public DEPENDENCY_D {
    Q_OBJECT
public:
    NEW_DEPENDENCY_D(MAIN_EVH* evh, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent, QWidget* parent = nullptr);
    MM_OBJECT_TYPE* master;
    MM_OBJECT_TYPE* dependent;
    // Shows the learning report of the new dependency when the options ask
    // for it; none without.
    DIALOG_REPORTS* reports = nullptr;

    void fill() override;
    void on_ok() override;
};

// "Modify Dependency": the name and the cardinality of a dependency, with its
// master and dependent shown above them. Registered in the window table.
class MOD_DEPENDENCY_D : public DEPENDENCY_D {
    Q_OBJECT
public:
    MOD_DEPENDENCY_D(MAIN_EVH* evh, MM_DEPENDENCY* dependency, QWidget* parent = nullptr);
    MM_DEPENDENCY* dependency;
    QLabel* master_title = nullptr;
    QLabel* dependent_title = nullptr;
    QLabel* master_label = nullptr;
    QLabel* dependent_label = nullptr;
    DIALOG_ENTRY entry;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    // The master's and dependent's names again; the name and the choice stay
    // as the user has them.
    void update_item();
    void raise_item();
    void on_ok() override;
    void on_cancel() override;
};
