/*
 * Builds and runs two small dialogs that each pick one element from a list and have create_evh
 * make something from it. The shared base makes the form and the two buttons, lays out the column
 * and connects the buttons; each dialog adds its own widgets, fills its list and supplies on_ok.
 * The element chosen is the one the list remembers as selected last. After the engine call, on_ok
 * looks at the handler's error state and closes the dialog only when there is no error, so the
 * user can correct the input or cancel.
 */
#include "dialogs/specialisation_d.h"

#include "dialogs/scroll_list_mm_element.h"
#include "dialogs/shown_name.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"
#include "model/mm_db.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void SPECIALISATION_FORM_D::make_form_and_buttons() {
    form = new QVBoxLayout;
    ok_b = new QPushButton(QStringLiteral("Ok"), this);
    cancel_b = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return in the name
    // field would then press one of them.
    for (QPushButton* b : {ok_b, cancel_b}) b->setAutoDefault(false);
}

// Uses form and both buttons unchecked, so make_form_and_buttons has to run first, as it does in
// both build_widgets. The returned row belongs to form; callers only adjust it further.
QHBoxLayout* SPECIALISATION_FORM_D::lay_out_column(int min_width, std::initializer_list<QWidget*> rows, QWidget* list,
                                                   int list_height) {
    setLayout(form);
    form->setSpacing(5);
    setMinimumWidth(min_width);
    for (QWidget* w : rows) form->addWidget(w);
    list->setMinimumHeight(list_height);
    form->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_b);
    buttons->addWidget(cancel_b);
    form->addLayout(buttons);
    return buttons;
}

void SPECIALISATION_FORM_D::set_actions() {
    connect(ok_b, &QPushButton::clicked, this, [this] { on_ok(); });
    connect(cancel_b, &QPushButton::clicked, this, [this] { on_cancel(); });
}

// ---------------------------------------------------------------------------

ADD_SPECIALISATION_D::ADD_SPECIALISATION_D(MAIN_EVH* evh, MM_EVENT* event_, QWidget* parent)
    : SPECIALISATION_FORM_D(parent), event(event_) {
    // Set before the dialog is made, because build_widgets hands main_evh to the list and fill
    // reads the model through it.
    main_evh = evh;
    make_with_title(QStringLiteral("Add specialisation"), evh);
}

void ADD_SPECIALISATION_D::build_widgets() {
    make_form_and_buttons();
    spec_label = new QLabel(QStringLiteral("Specialisation name :"), this);
    spec_text = new QLineEdit(this);
    take_names_of_any_length(spec_text);
    inheritance_label = new QLabel(QStringLiteral("Inheritance :"), this);
    inheritance_list = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
}

void ADD_SPECIALISATION_D::build_layout() {
    lay_out_column(150, {spec_label, spec_text, inheritance_label}, inheritance_list, 50);
}

void ADD_SPECIALISATION_D::fill() {
    spec_text->setFocus();
    // Emptying the list first keeps a repeated fill from doubling the items, and also forgets the
    // item selected last.
    inheritance_list->wipe_out();
    if (main_evh) inheritance_list->add_elements(main_evh->mm_db->inheritance_list);
}

void ADD_SPECIALISATION_D::on_ok() {
    auto* inheritance = inheritance_list->selected_element<MM_INHERITANCE>();
    const QString name = spec_text->text();
    // Without a name or a selected inheritance the click does nothing and the dialog stays open.
    if (name.isEmpty() || !inheritance || !main_evh) return;
    main_evh->create_evh->add_specialisation(0, name, event, inheritance, true);
    if (main_evh->error->no_error()) accept();
}

// ---------------------------------------------------------------------------

SELECT_SPECIALISATION_D::SELECT_SPECIALISATION_D(MAIN_EVH* evh, MM_INHERITED_METHOD* inh_method_, QWidget* parent)
    : SPECIALISATION_FORM_D(parent), inh_method(inh_method_) {
    main_evh = evh;
    make_with_title(QStringLiteral("Specialise inherited method"), evh);
}

void SELECT_SPECIALISATION_D::build_widgets() {
    make_form_and_buttons();
    spec_label = new QLabel(QStringLiteral("Specialisation:"), this);
    spec_list = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
}

void SELECT_SPECIALISATION_D::build_layout() {
    QHBoxLayout* buttons = lay_out_column(200, {spec_label}, spec_list, 100);
    buttons->setSpacing(5);
    for (QPushButton* b : {ok_b, cancel_b}) b->setMinimumWidth(50);
    form->setContentsMargins(7, 7, 7, 7);
    // Not resizable by the user.
    form->setSizeConstraint(QLayout::SetFixedSize);
}

void SELECT_SPECIALISATION_D::fill() {
    spec_list->wipe_out();
    // Without an inherited method, or when it has no event, the list stays empty and "Ok" has
    // nothing to act on.
    if (!inh_method) return;
    if (MM_EVENT* e = inh_method->for_event()) spec_list->add_elements(e->specialisations);
}

void SELECT_SPECIALISATION_D::on_ok() {
    auto* s = spec_list->selected_element<MM_SPECIALISATION>();
    if (!s || !main_evh) return;
    // inh_method needs no test here: fill adds items only when it is set, so a selected
    // specialisation implies it.
    main_evh->create_evh->create_specialised_method(0, s, inh_method);
    if (main_evh->error->no_error()) accept();
}
