// "C/E Participation": one method of an object type for one event: where it
// comes from, its type, its conditions and implementation, its attributes;
// specialising an inherited method, removing a specialised or aliased one.
#pragma once

#include "dialogs/mm_element_w.h"

class MM_METHOD;
class MM_INHERITED_METHOD;
class MM_SPECIALISED_METHOD;
class MM_ALIASED_METHOD;
class QLabel;
class QRadioButton;

class METHOD_W : public MM_ELEMENT_W {
    Q_OBJECT
public:
    METHOD_W(MM_METHOD* method, MAIN_EVH* evh, QWidget* parent = nullptr);

    MM_METHOD* method;
    MM_INHERITED_METHOD* inh_method = nullptr;
    MM_SPECIALISED_METHOD* spec_method = nullptr;
    MM_ALIASED_METHOD* alias_method = nullptr;
    bool can_specialise = false;
    bool specialised = false;
    bool can_remove_spec = false;
    bool can_remove_alias = false;
    char selected_type = 'M';

    QLabel* o_type_title = nullptr;
    QLabel* event_title = nullptr;
    QLabel* method_name_title = nullptr;
    QLabel* prov_title = nullptr;
    QLabel* type_title = nullptr;
    QLabel* precond_title = nullptr;
    QLabel* implement_title = nullptr;
    QLabel* postcond_title = nullptr;
    QLabel* attribute_title = nullptr;
    QLabel* o_type_name = nullptr;
    QLabel* event_name = nullptr;
    QLabel* method_name = nullptr;
    QLabel* prov_name = nullptr;
    QRadioButton* create_b = nullptr;
    QRadioButton* modify_b = nullptr;
    QRadioButton* end_b = nullptr;
    QPlainTextEdit* precondition = nullptr;
    QPlainTextEdit* implement = nullptr;
    QPlainTextEdit* postcondition = nullptr;
    QPushButton* special_b = nullptr;
    QPushButton* remove_special_b = nullptr;
    QPushButton* remove_alias_b = nullptr;
    QLabel* path_title = nullptr;  // acquired methods only
    QPlainTextEdit* path_text = nullptr;  // acquired methods only

    void compute_flags();
    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void set_actions() override;
    // The labels, the attribute list and, unless the user has chosen
    // another type in this window, the type buttons.
    void refresh() override;
    void hide_unavailable_buttons();
    void disable_type_buttons();
    void select_type(char type);
    void set_selected_type(char type) { selected_type = type; }
    void add_path_row();

    void on_specialise();
    void on_remove_specialisation();
    void on_remove_alias();
    // The type (asking first), then precondition, implementation and
    // postcondition, each changed one its own command; closes when the
    // engine reports no error.
    void on_ok() override;

protected:
    std::unique_ptr<QDialog> make_attribute_dialog() override;

private:
    char type_filled_ = 'M';
};
