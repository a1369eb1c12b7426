/*
 * Asks for a name and turns it into a create or rename command. Heirs of MODIFY_NAME_D also stand
 * in the window table under their element and must close through leave_and_close; the other
 * dialogs end with destroy_dialog alone. Each on_ok reads the name, applies the tests of its kind
 * and issues the command. An engine error then keeps the dialog open for another try, except in
 * NAME_STATE_D and ADD_FSM_D, which close after the command in either case.
 */
#include "dialogs/name_dialogs.h"

#include "editing/create_evh.h"
#include "editing/update_evh.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// ---- NAME_O_TYPE_D ------------------------------------------------------------

NAME_O_TYPE_D::NAME_O_TYPE_D(MAIN_EVH* evh, QWidget* parent) : ASK_STRING_DIALOG(parent) {
    make_with_title(QStringLiteral("Give name o-type"), evh);
}

void NAME_O_TYPE_D::build_widgets() {
    ASK_STRING_DIALOG::build_widgets();
    create_event_label = new QLabel(QStringLiteral("Creation Event: "), this);
    create_event_field = new QLineEdit(this);
    end_event_label = new QLabel(QStringLiteral("Ending Event: "), this);
    end_event_field = new QLineEdit(this);
    // The event names are the object type's name with a prefix, so a length limit here would cut
    // the names derived from a long one.
    for (QLineEdit* field : {create_event_field, end_event_field}) take_names_of_any_length(field);
    text_label = new QLabel(QStringLiteral("Objects' name?"), this);
}

void NAME_O_TYPE_D::build_layout() {
    setLayout(form);
    const bool events = main_evh && main_evh->options().option_default_cr_e_events().value();
    if (events) {
        create_event_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        end_event_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        form->addWidget(create_event_label);
        form->addWidget(create_event_field);
        form->addWidget(end_event_label);
        form->addWidget(end_event_field);
    } else {
        // The widgets are children of the dialog already and would appear at its corner without a
        // layout, hence the hiding. They still receive the derived names, which on_ok passes on in
        // this case too.
        for (QWidget* w : {static_cast<QWidget*>(create_event_label), static_cast<QWidget*>(create_event_field),
                           static_cast<QWidget*>(end_event_label), static_cast<QWidget*>(end_event_field)})
            w->hide();
    }
    form->addWidget(text_label);
    lay_out_name_and_buttons();
}

void NAME_O_TYPE_D::set_actions() {
    ASK_STRING_DIALOG::set_actions();
    connect(text_field, &QLineEdit::textChanged, this, [this] { derive_event_names(); });
}

// Runs on each change of the name: "order" gives "cr_order" and "end_order". An event name edited
// by hand lasts only until the object type's name changes again, so it has to be typed last.
void NAME_O_TYPE_D::derive_event_names() {
    create_event_field->setText(QStringLiteral("cr_") + text_field->text());
    end_event_field->setText(QStringLiteral("end_") + text_field->text());
}

void NAME_O_TYPE_D::on_ok() {
    const QString name = name_text();
    // With the check on, all three names must pass, and the first one refused ends the attempt
    // with the dialog still open. With it off, only an empty object type name is refused; the
    // event names go through as they are.
    if (code_gen_check_on()) {
        for (const QString& n : {name, end_event_field->text(), create_event_field->text()})
            if (!main_evh->passes_naming_check(n)) return;
    } else if (name.isEmpty()) {
        return;
    }
    if (!main_evh) return;
    main_evh->create_evh->create_o_type(0, name, create_event_field->text(), end_event_field->text());
    if (no_error()) destroy_dialog();
}

// ---- NAME_INHERITANCE_DIALOG --------------------------------------------------

NAME_INHERITANCE_DIALOG::NAME_INHERITANCE_DIALOG(MAIN_EVH* evh, MM_OBJECT_TYPE* super_type_, MM_OBJECT_TYPE* sub_type_,
                                                 QWidget* parent)
    : ASK_STRING_DIALOG(parent), super_type(super_type_), sub_type(sub_type_) {
    make_with_title(QStringLiteral("Give name inheritance"), evh);
}

void NAME_INHERITANCE_DIALOG::on_ok() {
    const QString name = name_text();
    if (!passes_creation_check(name) || !main_evh) return;
    setCursor(Qt::WaitCursor);
    main_evh->create_evh->create_inheritance(0, super_type, sub_type, name);
    // Set back before the error test, so that a dialog kept open by an engine error does not keep
    // the wait cursor.
    setCursor(Qt::ArrowCursor);
    if (no_error()) destroy_dialog();
}

// ---- NAME_STATE_D -------------------------------------------------------------

NAME_STATE_D::NAME_STATE_D(MAIN_EVH* evh, MM_STATE* state, const QString& type_, bool is_modify_, MM_ROLE_FSM* fsm,
                           QWidget* parent)
    : ASK_STRING_DIALOG(parent), mm_element(state), type(type_), is_modify(is_modify_), role_fsm(fsm) {
    make_with_title(QStringLiteral("Give name state"), evh);
}

void NAME_STATE_D::build_widgets() {
    ASK_STRING_DIALOG::build_widgets();
    text_label = new QLabel(QStringLiteral("State's name?"), this);
}

void NAME_STATE_D::build_layout() {
    setLayout(form);
    form->addWidget(text_label);
    lay_out_name_and_buttons();
}

void NAME_STATE_D::fill() {
    // There is no state to show when one is being created; the field then stays as it was built.
    if (!mm_element) return;
    show_name(mm_element->name());
    text_field->selectAll();
}

void NAME_STATE_D::on_ok() {
    const QString name = name_text();
    if (!passes_creation_check(name) || !main_evh) return;
    // is_modify chooses between renaming mm_element and creating in role_fsm. When creating, type
    // picks the command: "final_state" leads to add_final_state, and a string other than the two
    // creates nothing.
    if (is_modify) {
        if (mm_element) main_evh->update_evh->rename_element(mm_element, name);
    } else if (role_fsm) {
        if (type == QStringLiteral("state"))
            main_evh->create_evh->add_state(0, role_fsm, name);
        else if (type == QStringLiteral("final_state"))
            main_evh->create_evh->add_final_state(0, role_fsm, name);
    }
    destroy_dialog();
}

// ---- MODIFY_NAME_D ------------------------------------------------------------

MODIFY_NAME_D::MODIFY_NAME_D(MM_ELEMENT* element, QWidget* parent) : ASK_STRING_DIALOG(parent), element_(element) {
    // The window table raises, updates and closes the dialog through these. Closing goes through
    // on_cancel, so the entry is left on that path as well.
    entry.on_raise = [this] { raise_item(); };
    entry.on_update = [this] { update_item(); };
    entry.on_close = [this] { on_cancel(); };
}

// Heirs call this after make_with_title, which is where they hand over the handler; the base
// constructor has no handler to enter the window with.
void MODIFY_NAME_D::register_window() { entry.enter(main_evh, element_); }

void MODIFY_NAME_D::fill() {
    if (element_) show_name(element_->name());
}

void MODIFY_NAME_D::raise_item() {
    QWidget::raise();
    activateWindow();
}

void MODIFY_NAME_D::on_cancel() { leave_and_close(); }

// The entry goes first, so that the table does not keep callbacks into a dialog being destroyed.
void MODIFY_NAME_D::leave_and_close() {
    entry.leave();
    destroy_dialog();
}

// ---- MOD_FSM_D ----------------------------------------------------------------

MOD_FSM_D::MOD_FSM_D(MAIN_EVH* evh, MM_ROLE_FSM* fsm, QWidget* parent) : MODIFY_NAME_D(fsm, parent), role_fsm(fsm) {
    make_with_title(QStringLiteral("Name FSM"), evh);
    register_window();
}

void MOD_FSM_D::on_ok() {
    // These two kinds of FSM keep their names, so OK closes the dialog with a message whatever was
    // typed.
    if (role_fsm->is_default_fsm || role_fsm->is_calculated_fsm) {
        const QString text =
            QStringLiteral("The name of the ") + role_fsm->name() + QStringLiteral(" FSM cannot be changed.");
        // The handler is copied and the text composed before the dialog is given up, because the
        // message comes after that. It gets a null parent for the same reason.
        MAIN_EVH* evh = main_evh;
        leave_and_close();
        if (evh && evh->dialogs) evh->dialogs->show_error(nullptr, QStringLiteral("Error"), text);
        return;
    }
    const QString name = name_text();
    if (name.isEmpty() || !main_evh) return;
    main_evh->update_evh->rename_element(role_fsm, name);
    if (no_error()) leave_and_close();
}

// ---- MOD_INHERITANCE_D --------------------------------------------------------

MOD_INHERITANCE_D::MOD_INHERITANCE_D(MAIN_EVH* evh, MM_INHERITANCE* inheritance_, QWidget* parent)
    : MODIFY_NAME_D(inheritance_, parent), inheritance(inheritance_) {
    make_with_title(QStringLiteral("Rename Inheritance"), evh);
    register_window();
}

void MOD_INHERITANCE_D::on_ok() {
    if (!main_evh) return;
    // The name goes to the engine as typed, even when empty; an error reported there keeps the
    // dialog open.
    main_evh->update_evh->rename_element(inheritance, name_text());
    if (no_error()) leave_and_close();
}

// ---- NAME_DATATYPE_DIALOG -----------------------------------------------------

NAME_DATATYPE_DIALOG::NAME_DATATYPE_DIALOG(MAIN_EVH* evh, MM_PRIMITIVE_DATATYPE* datatype_, QWidget* parent)
    : MODIFY_NAME_D(datatype_, parent), datatype(datatype_) {
    make_with_title(QStringLiteral("Name Datatype"), evh);
    register_window();
}

void NAME_DATATYPE_DIALOG::on_ok() {
    const QString name = name_text();
    // An empty or unchanged name issues no command and leaves the dialog open: OK on "Date" for a
    // datatype called "Date" does nothing, and Cancel is the way out.
    if (name.isEmpty() || name == datatype->name() || !main_evh) return;
    main_evh->update_evh->rename_element(datatype, name);
    if (no_error()) leave_and_close();
}

// ---- ADD_FSM_D ----------------------------------------------------------------

ADD_FSM_D::ADD_FSM_D(MAIN_EVH* evh, MM_OBJECT_TYPE* o_type_, QWidget* parent)
    : ASK_STRING_DIALOG(parent), o_type(o_type_) {
    make_with_title(QStringLiteral("Name FSM"), evh);
}

void ADD_FSM_D::build_widgets() {
    ASK_STRING_DIALOG::build_widgets();
    text_label = new QLabel(QStringLiteral("FSM's name?"), this);
}

void ADD_FSM_D::build_layout() {
    setLayout(form);
    form->addWidget(text_label);
    lay_out_name_and_buttons();
}

void ADD_FSM_D::on_ok() {
    const QString name = name_text();
    // The calculated FSM's name is reserved. Testing it ahead of passes_creation_check gives this
    // case its own message and closes the dialog, while a name refused by that check leaves it
    // open.
    if (name == calculated_name()) {
        MAIN_EVH* evh = main_evh;
        destroy_dialog();
        if (evh && evh->dialogs)
            evh->dialogs->show_error(nullptr, QStringLiteral("Error"),
                                     calculated_name() + QStringLiteral(" is not a valid name."));
        return;
    }
    if (!passes_creation_check(name) || !main_evh) return;
    // The default-lifecycle preference is read at OK, so a change made while the dialog was up
    // counts.
    main_evh->create_evh->create_role_fsm(0, o_type, name, main_evh->options().option_default_lifecycle().value());
    destroy_dialog();
}
