// "Object-type Window": the name, description, constraints and
// specialisation flag of one object type, its attributes and
// multiple-propagation constraints, and its masters, dependents, super
// types, sub types and methods.
#pragma once

#include "dialogs/mm_element_w.h"

class MM_OBJECT_TYPE;
class QCheckBox;
class QLabel;
class QListWidget;

class O_TYPE_W : public MM_ELEMENT_W {
    Q_OBJECT
public:
    O_TYPE_W(MM_OBJECT_TYPE* o_type, MAIN_EVH* evh, QWidget* parent = nullptr);

    MM_OBJECT_TYPE* o_type;
    QLabel* name_title = nullptr;
    QLabel* description_title = nullptr;
    QLabel* constraints_title = nullptr;
    QLabel* multiple_propagation_constraint_title = nullptr;
    QLabel* master_title = nullptr;
    QLabel* dependent_title = nullptr;
    QLabel* attribute_title = nullptr;
    QLabel* method_title = nullptr;
    QLabel* super_title = nullptr;
    QLabel* sub_title = nullptr;
    QPlainTextEdit* description = nullptr;
    QPlainTextEdit* constraints = nullptr;
    // Items hold the constraint elements themselves (Qt::UserRole).
    QListWidget* multiple_propagation_constraint = nullptr;
    SCROLL_LIST_MM_ELEMENT* master_list = nullptr;
    SCROLL_LIST_MM_ELEMENT* dependent_list = nullptr;
    SCROLL_LIST_MM_ELEMENT* super_type_list = nullptr;
    SCROLL_LIST_MM_ELEMENT* sub_type_list = nullptr;
    SCROLL_LIST_MM_ELEMENT* method_list = nullptr;
    QCheckBox* total_b = nullptr;
    QPushButton* add_constraint_b = nullptr;
    QPushButton* remove_constraint_b = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void set_actions() override;
    void refresh() override;
    void fill_constraints();
    // The constraint element of the selected item, or null.
    MM_CONSTRAINT* selected_constraint() const;

    // Opens the selected attribute's window, then refills the list.
    void on_modify_attribute() override;
    // Runs the two-step constraint dialog and refills the list; the window
    // stays open with the user's edits, whether or not a constraint was
    // added.
    void on_add_constraint();
    void on_remove_constraint();
    // Description, constraints, name, specialisation flag: each changed one
    // is its own command; closes when the engine reports no error.
    void on_ok() override;

protected:
    std::unique_ptr<QDialog> make_attribute_dialog() override;

private:
    bool total_filled_ = false;
};
