/*
 * Shows one object type for editing and turns the edits into commands for the update handler.
 * fill() loads the edit fields and the lists from the model, while refresh() reloads just the
 * lists, so it can run between commands without losing what the user typed. The constraint and OK
 * slots first ask whether the element still exists and close the window if it does not. on_ok()
 * then sends each changed value as its own command and leaves the closing to close_if_no_error().
 */
#include "dialogs/o_type_w.h"

#include "dialogs/add_attribute_w.h"
#include "dialogs/add_mpc_d.h"
#include "dialogs/scroll_list_mm_element.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"
#include "settings/visible_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The title has stretch 0 and keeps its natural height; the list has stretch 1 and takes whatever
// height the column has left.
QVBoxLayout* column(QLabel* title, QWidget* list) {
    auto* c = new QVBoxLayout;
    c->addWidget(title, 0);
    c->addWidget(list, 1);
    return c;
}

QHBoxLayout* padded_row() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(3, 3, 3, 3);
    return row;
}

}  // namespace

// The base receives the same element, and o_type keeps it under its own type so the methods here
// need no cast. make_with_title() runs in the body, when o_type is set and virtual calls already
// reach this class's overrides.
O_TYPE_W::O_TYPE_W(MM_OBJECT_TYPE* o_type_, MAIN_EVH* evh, QWidget* parent)
    : MM_ELEMENT_W(o_type_, evh, parent), o_type(o_type_) {
    make_with_title(QStringLiteral("Object-type Window"));
}

// Must run before build_layout(), which places the widgets made here and would otherwise pass on
// null pointers. The base's helpers supply the attribute and OK/Cancel buttons that the layout
// also uses.
void O_TYPE_W::build_widgets() {
    form = new QVBoxLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    name_title = label("Name :");
    description_title = label("Description :");
    constraints_title = label("Constraints :");
    multiple_propagation_constraint_title = label("Multiple propagation constraint:");
    master_title = label("Master classes :");
    dependent_title = label("Dependent classes :");
    attribute_title = label("Attributes :");
    method_title = label("Methods :");
    super_title = label("Super types :");
    sub_title = label("Sub types :");
    name_field = new QLineEdit(this);
    description = text_area();
    constraints = text_area();
    multiple_propagation_constraint = new QListWidget(this);
    multiple_propagation_constraint->setMinimumHeight(50);
    master_list = element_list(80);
    dependent_list = element_list(80);
    super_type_list = element_list(0);
    sub_type_list = element_list(0);
    attribute_list = element_list(80);
    method_list = element_list(80);
    total_b = new QCheckBox(QStringLiteral("Specialisation Total?"), this);
    make_attribute_buttons();
    add_constraint_b = button(QStringLiteral("Add"));
    remove_constraint_b = button(QStringLiteral("Remove"));
    make_ok_cancel(QStringLiteral("Ok"), QStringLiteral("Cancel"));
}

void O_TYPE_W::build_layout() {
    setLayout(form);
    form->addLayout(side_by_side(name_title, name_field), 0);
    form->addWidget(description_title, 0);
    form->addWidget(description, 1);
    form->addWidget(constraints_title, 0);
    form->addWidget(constraints, 1);
    form->addWidget(multiple_propagation_constraint_title, 0);
    form->addWidget(multiple_propagation_constraint, 1);
    QHBoxLayout* constraint_buttons = padded_row();
    constraint_buttons->addWidget(add_constraint_b);
    constraint_buttons->addWidget(remove_constraint_b);
    form->addLayout(constraint_buttons, 0);

    QHBoxLayout* relations = padded_row();
    relations->addLayout(column(master_title, master_list));
    relations->addLayout(column(dependent_title, dependent_list));
    master_list->setMinimumWidth(100);
    dependent_list->setMinimumWidth(100);
    form->addLayout(relations, 1);
    form->addWidget(total_b, 0);
    QHBoxLayout* types = padded_row();
    types->addLayout(column(super_title, super_type_list));
    types->addLayout(column(sub_title, sub_type_list));
    form->addLayout(types, 1);

    // Attributes with their buttons beside the methods; the empty cell under
    // the methods keeps both lists level.
    auto* features = new QGridLayout;
    features->setContentsMargins(3, 3, 3, 3);
    features->addWidget(attribute_title, 0, 0);
    features->addWidget(attribute_list, 1, 0);
    auto* attribute_buttons = new QHBoxLayout;
    for (QPushButton* b : {add_attribute_b, mod_attribute_b, remove_attribute_b}) attribute_buttons->addWidget(b);
    features->addLayout(attribute_buttons, 2, 0);
    features->addWidget(method_title, 0, 1);
    features->addWidget(method_list, 1, 1);
    method_list->setMinimumWidth(120);
    // Extra height goes to row 1, which holds both lists; the titles in row 0 and the buttons in
    // row 2 keep their height.
    features->setRowStretch(1, 1);
    form->addLayout(features, 1);

    QHBoxLayout* buttons = padded_row();
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    form->addLayout(buttons, 0);
}

// Overwrites the name, both texts and the check box with the model's values, so calling it on an
// edited window drops those edits. Use refresh() when they must survive.
void O_TYPE_W::fill() {
    setMinimumWidth(300);
    fill_field(name_field, o_type->name());
    fill_field(description, o_type->description);
    fill_field(constraints, o_type->constraints);
    // Remembers the flag as it was shown, so that on_ok() can tell a box the user changed from a
    // flag that changed in the model while the window was open.
    total_filled_ = o_type->specialisation_total;
    total_b->setChecked(total_filled_);
    fill_constraints();
    refresh();
}

// Rebuilds the list from the model. Clearing deletes the old items, so the selection is lost and
// selected_constraint() returns null until the user selects again.
void O_TYPE_W::fill_constraints() {
    multiple_propagation_constraint->clear();
    for (MM_CONSTRAINT* c : o_type->has_constraints) {
        // A multiple-propagation constraint shows its own item_text; for another kind the cast
        // gives null and the display name is used.
        auto* k = dynamic_cast<MM_MULTIPLE_PROPAGATION_CONSTRAINT*>(c);
        auto* item =
            new QListWidgetItem(visible_text(k ? k->item_text : c->display_name()), multiple_propagation_constraint);
        // The pointer is stored as void* made from MM_CONSTRAINT*, and selected_constraint() must
        // cast back to exactly that type; a cast straight to a derived class could give a wrong
        // address. The item does not keep the constraint alive, so the list has to be refilled
        // after a deletion.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(c)));
    }
}

MM_CONSTRAINT* O_TYPE_W::selected_constraint() const {
    const QList<QListWidgetItem*> selected = multiple_propagation_constraint->selectedItems();
    if (selected.isEmpty()) return nullptr;
    return static_cast<MM_CONSTRAINT*>(selected.first()->data(Qt::UserRole).value<void*>());
}

// Each list is emptied before it is filled, so repeated calls do not double the entries.
// Dependencies and inheritances are link objects: the lists show the element at the far end, for
// example d->master for a master, not the link itself.
void O_TYPE_W::refresh() {
    master_list->wipe_out();
    for (MM_DEPENDENCY* d : o_type->master_list) master_list->add_element(d->master);
    dependent_list->wipe_out();
    for (MM_DEPENDENCY* d : o_type->dependent_list) dependent_list->add_element(d->dependent);
    super_type_list->wipe_out();
    for (MM_INHERITANCE* i : o_type->super_type_list) super_type_list->add_element(i->super_type);
    sub_type_list->wipe_out();
    for (MM_INHERITANCE* i : o_type->sub_type_list) sub_type_list->add_element(i->sub_type);
    fill_attributes(attribute_list, o_type);
    fill_constraints();
    method_list->wipe_out();
    method_list->add_elements(o_type->method_list);
}

void O_TYPE_W::set_actions() {
    // The base makes its own connections first; leaving this call out would lose them, since this
    // override replaces the base method.
    MM_ELEMENT_W::set_actions();
    connect(add_constraint_b, &QPushButton::clicked, this, &O_TYPE_W::on_add_constraint);
    connect(remove_constraint_b, &QPushButton::clicked, this, &O_TYPE_W::on_remove_constraint);
}

// The dialog has this window as parent but belongs to the returned pointer. Destroying it through
// that pointer also takes it off the parent's child list, so it is not deleted twice.
std::unique_ptr<QDialog> O_TYPE_W::make_attribute_dialog() {
    return std::make_unique<ADD_O_TYPE_ATTRIBUTE_W>(o_type, main_evh, this);
}

void O_TYPE_W::on_modify_attribute() {
    MM_ELEMENT_W::on_modify_attribute();
    // The refill follows the base call, so that a change made to the attribute there shows in the
    // list.
    fill_attributes(attribute_list, o_type);
}

void O_TYPE_W::on_add_constraint() {
    if (!element_alive()) {
        close_window();
        return;
    }
    // The dialog runs its own event loop, during which this window may be destroyed. The guarded
    // pointer then becomes null, and testing it first keeps element_alive() from being called on a
    // deleted object.
    const QPointer<O_TYPE_W> self(this);
    ADD_MPC_O_TYPE_D::run(o_type, main_evh, this);
    // The window stays open with what the user typed in it, a new
    // constraint in its list.
    if (self && element_alive()) fill_constraints();
}

void O_TYPE_W::on_remove_constraint() {
    if (!element_alive()) {
        close_window();
        return;
    }
    // Casting null gives null, so this one test covers both no selection and a selected constraint
    // of another kind.
    auto* k = dynamic_cast<MM_MULTIPLE_PROPAGATION_CONSTRAINT*>(selected_constraint());
    if (!k) return;
    delete_in_group(k);
    // After the deletion the list item still holds the old pointer, and the refill removes it. The
    // object type is checked again because a command has run since the first check.
    if (element_alive()) fill_constraints();
}

void O_TYPE_W::on_ok() {
    if (!element_alive()) {
        close_window();
        return;
    }
    UPDATE_EVH* u = main_evh->update_evh;
    // Read once, before any command runs, so the test and the command below use the same choice.
    const bool total = total_b->isChecked();
    // An unchanged text sends no command. After one that was sent, refresh() brings the lists in
    // line with the model before the next field is handled.
    if (changed(description, o_type->description)) {
        u->modify_o_type_description(o_type, field_text(description));
        refresh();
    }
    if (changed(constraints, o_type->constraints)) {
        u->modify_o_type_constraints(o_type, field_text(constraints));
        refresh();
    }
    // change_name() is called only for a changed name, and the lists are reloaded only when it
    // returns true.
    if (changed(name_field, o_type->name()) && change_name(name_field->text())) refresh();
    // The user must have changed the box, and the model must not already have that value. If the
    // box was filled as false and the model has since become true, an untouched box gives false ==
    // total_filled_ and sends nothing; a ticked box gives true, which the model already holds, and
    // sends nothing either.
    if (total != total_filled_ && total != o_type->specialisation_total) {
        u->modify_specialisation(o_type, total);
        refresh();
    }
    close_if_no_error();
}
