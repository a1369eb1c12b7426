/*
 * Shows an event with its attributes, owners and specialisations, and sends edits of its name and
 * description to the engine. fill() loads the editable fields once and then calls refresh(), which
 * rebuilds just the lists. That split lets refresh() run between the commands of on_ok() without
 * losing what the user has typed.
 */
#include "dialogs/event_w.h"

#include "dialogs/add_attribute_w.h"
#include "dialogs/scroll_list_mm_element.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

EVENT_W::EVENT_W(MM_EVENT* event_, MAIN_EVH* evh, QWidget* parent) : MM_ELEMENT_W(event_, evh, parent), event(event_) {
    make_with_title(QStringLiteral("Event Window"));
}

void EVENT_W::build_widgets() {
    form = new QVBoxLayout;
    name_title = new QLabel(QStringLiteral("Name :"), this);
    description_title = new QLabel(QStringLiteral("Description :"), this);
    attribute_title = new QLabel(QStringLiteral("Attributes :"), this);
    method_title = new QLabel(QStringLiteral("Owners :"), this);
    specialisations_title = new QLabel(QStringLiteral("Specialisations :"), this);
    name_field = new QLineEdit(this);
    description = text_area();
    attribute_list = element_list(50);
    method_list = element_list(50);
    specialisations_list = element_list(0);
    // Makes the three attribute buttons that build_layout() places, so it cannot be left until
    // after the layout.
    make_attribute_buttons();
    make_ok_cancel(QStringLiteral("ok"), QStringLiteral("cancel"));
}

void EVENT_W::build_layout() {
    setLayout(form);
    form->addLayout(side_by_side(name_title, name_field), 0);
    form->addWidget(description_title, 0);
    // The stretch of 1 here and on the three lists gives them the extra height when the window
    // grows. Rows with 0 keep their own height.
    form->addWidget(description, 1);
    form->addWidget(attribute_title, 0);
    form->addWidget(attribute_list, 1);
    auto* attribute_buttons = new QHBoxLayout;
    for (QPushButton* b : {add_attribute_b, mod_attribute_b, remove_attribute_b}) attribute_buttons->addWidget(b);
    form->addLayout(attribute_buttons, 0);
    form->addWidget(method_title, 0);
    form->addWidget(method_list, 1);
    form->addWidget(specialisations_title, 0);
    form->addWidget(specialisations_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    form->addLayout(buttons, 0);
}

void EVENT_W::fill() {
    fill_field(name_field, event->name());
    name_field->setMinimumWidth(150);
    fill_field(description, event->description);
    setMinimumWidth(200);
    refresh();
}

void EVENT_W::refresh() {
    refresh_attributes();
    add_owners();
    // Each list is emptied before it is filled again, as refresh() runs repeatedly during the life
    // of the window.
    specialisations_list->wipe_out();
    specialisations_list->add_elements(event->specialisations);
}

void EVENT_W::refresh_attributes() { fill_attributes(attribute_list, event); }

void EVENT_W::add_owners() {
    method_list->wipe_out();
    // Works from the methods to their object types. A method that is in no object type is passed
    // over.
    for (MM_OWNED_METHOD* m : event->owned_methods)
        if (MM_OBJECT_TYPE* o = m->in_o_type()) method_list->add_element(o);
    // A specialisation also belongs to the object type whose inherited
    // method it specialises.
    if (auto* s = dynamic_cast<MM_SPECIALISATION*>(event))
        if (s->specialised_method && s->specialised_method->inherited_method)
            if (MM_OBJECT_TYPE* o = s->specialised_method->inherited_method->in_o_type()) method_list->add_element(o);
}

std::unique_ptr<QDialog> EVENT_W::make_attribute_dialog() {
    // The caller owns the dialog, and this window is its parent.
    return std::make_unique<ADD_EVENT_ATTRIBUTE_W>(event, main_evh, this);
}

void EVENT_W::on_ok() {
    // The event may have been deleted elsewhere while the window was open, so this test comes
    // before any access to it.
    if (!element_alive()) {
        close_window();
        return;
    }
    UPDATE_EVH* u = main_evh->update_evh;
    // Compared with the event's present value, so an untouched field sends no command.
    if (changed(description, event->description)) {
        u->modify_event_description(event, field_text(description));
        refresh();
    }
    // Still sees the typed name, because the refresh() above does not write to the name field.
    if (changed(name_field, event->name())) {
        u->rename_element(event, name_field->text());
        refresh();
    }
    close_if_no_error();
}
