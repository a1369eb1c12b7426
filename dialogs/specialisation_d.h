// "Add specialisation": a new specialisation of an event for one of the
// model's inheritances. "Specialise inherited method": specialises an
// inherited method for one of the specialisations of its event.
#pragma once

#include "dialogs/any_d.h"

#include <initializer_list>

class MM_EVENT;
class MM_INHERITED_METHOD;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SCROLL_LIST_MM_ELEMENT;

// What the two dialogs share: a column of captions, fields and one list,
// then "Ok" and "Cancel" side by side.
class SPECIALISATION_FORM_D : public ANY_D {
    Q_OBJECT
public:
    QVBoxLayout* form = nullptr;
    QPushButton* ok_b = nullptr;
    QPushButton* cancel_b = nullptr;

    // "Ok" runs on_ok, "Cancel" on_cancel.
    void set_actions() override;
    virtual void on_ok() = 0;
    void on_cancel() { reject(); }

protected:
    using ANY_D::ANY_D;
    // form, ok_b and cancel_b, in this order.
    void make_form_and_buttons();
    // Puts form into the dialog, 5 pixels between its children and at
    // least min_width wide: the rows top to bottom, the list (at least
    // list_height high) after them, then the row of the two buttons, which
    // is returned. Nothing in the column expands.
    QHBoxLayout* lay_out_column(int min_width, std::initializer_list<QWidget*> rows, QWidget* list, int list_height);
};

class ADD_SPECIALISATION_D : public SPECIALISATION_FORM_D {
    Q_OBJECT
public:
    ADD_SPECIALISATION_D(MAIN_EVH* evh, MM_EVENT* event, QWidget* parent = nullptr);

    MM_EVENT* event;
    QLabel* spec_label = nullptr;
    QLineEdit* spec_text = nullptr;
    QLabel* inheritance_label = nullptr;
    SCROLL_LIST_MM_ELEMENT* inheritance_list = nullptr;

    void build_widgets() override;
    void build_layout() override;
    // Every inheritance of the model, in its order.
    void fill() override;
    // With a name and an inheritance: creates the specialisation as one
    // step; closes when the engine accepted it.
    void on_ok() override;
};

class SELECT_SPECIALISATION_D : public SPECIALISATION_FORM_D {
    Q_OBJECT
public:
    SELECT_SPECIALISATION_D(MAIN_EVH* evh, MM_INHERITED_METHOD* inh_method, QWidget* parent = nullptr);

    MM_INHERITED_METHOD* inh_method;
    QLabel* spec_label = nullptr;
    SCROLL_LIST_MM_ELEMENT* spec_list = nullptr;

    void build_widgets() override;
    void build_layout() override;
    // The specialisations of the inherited method's event.
    void fill() override;
    // With a specialisation chosen: creates the specialised method as one
    // step; closes when the engine accepted it.
    void on_ok() override;
};
