// "Add specialisation": a new specialisation of an event for one of the
// model's inheritances. "Specialise inherited method": specialises an
// inherited method for one of the specialisations of its event.
#pragma once

#include "dialogs/any_d.h"

class MM_EVENT;
class MM_INHERITED_METHOD;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SCROLL_LIST_MM_ELEMENT;

class ADD_SPECIALISATION_D : public ANY_D {
    Q_OBJECT
public:
    ADD_SPECIALISATION_D(MAIN_EVH* evh, MM_EVENT* event, QWidget* parent = nullptr);

    MM_EVENT* event;
    QVBoxLayout* form = nullptr;
    QLabel* spec_label = nullptr;
    QLineEdit* spec_text = nullptr;
    QLabel* inheritance_label = nullptr;
    SCROLL_LIST_MM_ELEMENT* inheritance_list = nullptr;
    QPushButton* ok_b = nullptr;
    QPushButton* cancel_b = nullptr;

    void build_widgets() override;
    void build_layout() override;
    // Every inheritance of the model, in its order.
    void fill() override;
    void set_actions() override;
    // With a name and an inheritance: creates the specialisation as one
    // step; closes when the engine accepted it.
    void on_ok();
    void on_cancel() { reject(); }
};

class SELECT_SPECIALISATION_D : public ANY_D {
    Q_OBJECT
public:
    SELECT_SPECIALISATION_D(MAIN_EVH* evh, MM_INHERITED_METHOD* inh_method, QWidget* parent = nullptr);

    MM_INHERITED_METHOD* inh_method;
    QVBoxLayout* form = nullptr;
    QLabel* spec_label = nullptr;
    SCROLL_LIST_MM_ELEMENT* spec_list = nullptr;
    QPushButton* ok_b = nullptr;
    QPushButton* cancel_b = nullptr;

    void build_widgets() override;
    void build_layout() override;
    // The specialisations of the inherited method's event.
    void fill() override;
    void set_actions() override;
    // With a specialisation chosen: creates the specialised method as one
    // step; closes when the engine accepted it.
    void on_ok();
    void on_cancel() { reject(); }
};
