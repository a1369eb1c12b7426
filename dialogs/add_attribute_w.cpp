/*
 * Runs the form that gives a new attribute its name and datatype. An heir's constructor calls
 * make, which builds the title and the form; from then on the add button drives everything through
 * on_add. That method takes the chosen datatype, creates through the virtual add_attribute and has
 * refresh_parent refill the list in the opener. The heirs share this flow and differ in the
 * datatypes offered, the name rule and the opener's class.
 */
#include "dialogs/add_attribute_w.h"

#include "dialogs/event_w.h"
#include "dialogs/method_w.h"
#include "dialogs/o_type_w.h"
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

// Only stores its arguments. During this constructor the heir's overrides are not yet reachable
// and kind_word is pure, so building the form here would fail.
ADD_ATTRIBUTE_W::ADD_ATTRIBUTE_W(MM_ELEMENT_WITH_ATTRIBUTES* element, QWidget* parent)
    : ANY_D(parent), mm_element(element), parent_window(parent) {}

void ADD_ATTRIBUTE_W::make(MAIN_EVH* evh) {
    main_evh = evh;
    // For a method named pay the title is "Add attribute to method pay"; without an element it
    // ends after the kind word and a space.
    make_with_title(QStringLiteral("Add attribute to ") + kind_word() + QLatin1Char(' ') +
                        (mm_element ? mm_element->name() : QString()),
                    evh);
}

void ADD_ATTRIBUTE_W::build_form() {
    form = new QVBoxLayout;
    name_title = new QLabel(QStringLiteral("Name :"), this);
    datatype_title = new QLabel(QStringLiteral("Select type :"), this);
    name_field = new QLineEdit(this);
    take_names_of_any_length(name_field);
    datatype_list = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
    add_button = new QPushButton(QStringLiteral("add"), this);
    cancel_button = new QPushButton(QStringLiteral("cancel"), this);
    // Push buttons in a dialog are auto-default by themselves, so Enter in the name field would
    // otherwise press one.
    for (QPushButton* b : {add_button, cancel_button}) b->setAutoDefault(false);
}

void ADD_ATTRIBUTE_W::build_layout() {
    setLayout(form);
    auto* name_row = new QHBoxLayout;
    name_row->addWidget(name_title);
    name_row->addWidget(name_field, 1);
    form->addLayout(name_row);
    form->addWidget(datatype_title);
    form->addWidget(datatype_list);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    buttons->addWidget(add_button);
    buttons->addWidget(cancel_button);
    form->addLayout(buttons);
    name_field->setFocus();
}

void ADD_ATTRIBUTE_W::fill() {
    datatype_list->wipe_out();
    if (main_evh) datatype_list->add_elements(main_evh->mm_db->datatype_list);
    datatype_list->setMinimumHeight(80);
    setMinimumWidth(200);
}

void ADD_ATTRIBUTE_W::set_actions() {
    connect(add_button, &QPushButton::clicked, this, &ADD_ATTRIBUTE_W::on_add);
    connect(cancel_button, &QPushButton::clicked, this, &ADD_ATTRIBUTE_W::on_cancel);
}

void ADD_ATTRIBUTE_W::add_attribute(const QString& name, MM_DATATYPE* datatype) {
    main_evh->create_evh->add_attribute(0, name, datatype, mm_element);
}

void ADD_ATTRIBUTE_W::on_add() {
    auto* datatype = datatype_list->selected_element<MM_DATATYPE>();
    // Without a chosen datatype the click does nothing and the dialog stays open.
    if (!datatype || !main_evh) return;
    add_attribute(name_field->text(), datatype);
    // Has to follow the creation, since the opener refills its list from the element.
    refresh_parent();
    accept();
}

// ---- Object types ----------------------------------------------------------------

ADD_O_TYPE_ATTRIBUTE_W::ADD_O_TYPE_ATTRIBUTE_W(MM_OBJECT_TYPE* o_type, MAIN_EVH* evh, QWidget* parent)
    : ADD_ATTRIBUTE_W(o_type, parent) {
    make(evh);
}

void ADD_O_TYPE_ATTRIBUTE_W::fill() {
    datatype_list->wipe_out();
    // Object types are datatypes too, so the failed cast is what selects the ones to list.
    if (main_evh)
        for (MM_DATATYPE* d : main_evh->mm_db->datatype_list)
            if (!dynamic_cast<MM_OBJECT_TYPE*>(d)) datatype_list->add_element(d);
    datatype_list->setMinimumHeight(80);
    setMinimumWidth(200);
}

void ADD_O_TYPE_ATTRIBUTE_W::add_attribute(const QString& name, MM_DATATYPE* datatype) {
    // With the option on, an empty name is not stopped here but still has to pass the naming
    // check.
    if (!main_evh->options().option_code_gen_compatibility().value() && name.isEmpty()) return;
    if (!main_evh->passes_naming_check(name)) return;
    ADD_ATTRIBUTE_W::add_attribute(name, datatype);
}

void ADD_O_TYPE_ATTRIBUTE_W::refresh_parent() {
    // The cast gives null when another kind of window opened the dialog, and then nothing is
    // refreshed.
    if (auto* w = qobject_cast<O_TYPE_W*>(parent_window)) w->fill_attributes(w->attribute_list, w->o_type);
}

// ---- Methods and events ------------------------------------------------------------

ADD_METHOD_ATTRIBUTE_W::ADD_METHOD_ATTRIBUTE_W(MM_METHOD* method, MAIN_EVH* evh, QWidget* parent)
    : ADD_ATTRIBUTE_W(method, parent) {
    make(evh);
}

void ADD_METHOD_ATTRIBUTE_W::refresh_parent() {
    if (auto* w = qobject_cast<METHOD_W*>(parent_window)) w->fill_attributes(w->attribute_list, w->method);
}

ADD_EVENT_ATTRIBUTE_W::ADD_EVENT_ATTRIBUTE_W(MM_EVENT* event, MAIN_EVH* evh, QWidget* parent)
    : ADD_ATTRIBUTE_W(event, parent) {
    make(evh);
}

void ADD_EVENT_ATTRIBUTE_W::refresh_parent() {
    if (auto* w = qobject_cast<EVENT_W*>(parent_window)) w->refresh_attributes();
}
