/*
 * Collects one name and ends the dialog, with hooks for heirs that do more on OK. Ok and Enter
 * both lead to on_ok, which stores the text in input_string; Cancel, Escape and the close box lead
 * to on_cancel. Both routes meet in destroy_dialog, which derives the result from whether
 * input_string was set.
 */
#include "dialogs/ask_string_dialog.h"

#include "editing/main_evh.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ASK_STRING_DIALOG::ASK_STRING_DIALOG(QWidget* parent) : ANY_D(parent) {}

ASK_STRING_DIALOG::ASK_STRING_DIALOG(const QString& title, MAIN_EVH* evh, QWidget* parent) : ANY_D(parent) {
    make_with_title(title, evh);
}

void ASK_STRING_DIALOG::build_widgets() {
    form = new QVBoxLayout;
    ok_b = new QPushButton(QStringLiteral("Ok"), this);
    cancel_b = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter belongs to the text field alone: no button of the dialog is its
    // default, so one Enter runs the OK operation once.
    for (QPushButton* b : {ok_b, cancel_b}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    text_field = new QLineEdit(this);
    take_names_of_any_length(text_field);
}

void ASK_STRING_DIALOG::build_layout() {
    setLayout(form);
    lay_out_name_and_buttons();
}

void ASK_STRING_DIALOG::lay_out_name_and_buttons() {
    text_field->setMinimumWidth(200);
    text_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form->addWidget(text_field, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(ok_b);
    row->addWidget(cancel_b);
    form->addLayout(row, 0);
}

void ASK_STRING_DIALOG::set_actions() {
    connect(ok_b, &QPushButton::clicked, this, [this] { on_ok(); });
    connect(text_field, &QLineEdit::returnPressed, this, [this] { on_ok(); });
    connect(cancel_b, &QPushButton::clicked, this, [this] { on_cancel(); });
}

void ASK_STRING_DIALOG::showEvent(QShowEvent* event) {
    ANY_D::showEvent(event);
    // Done at each showing, so the user can type at once.
    text_field->setFocus();
}

void ASK_STRING_DIALOG::show_name(const QString& name) { shown_name_.show(text_field, name); }

QString ASK_STRING_DIALOG::name_text() const { return shown_name_.read(text_field); }

void ASK_STRING_DIALOG::on_ok() {
    input_string = name_text();
    destroy_dialog();
}

void ASK_STRING_DIALOG::destroy_dialog() {
    // Tests whether a string is present, not whether it has content: Ok on an empty field still
    // gives Accepted. Calling reject here instead of done would come back through on_cancel
    // without end.
    QDialog::done(input_string ? QDialog::Accepted : QDialog::Rejected);
    // Deletion is deferred because this usually runs inside a signal from one of the dialog's own
    // widgets.
    if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

// Without a handler there is nothing to report an error, which counts as none.
bool ASK_STRING_DIALOG::no_error() const { return !main_evh || main_evh->error->no_error(); }

bool ASK_STRING_DIALOG::code_gen_check_on() const {
    return main_evh && main_evh->options().option_code_gen_compatibility().value();
}

bool ASK_STRING_DIALOG::passes_creation_check(const QString& name) const {
    // A true answer implies main_evh is set, so it can be used here unchecked.
    if (code_gen_check_on()) return main_evh->passes_naming_check(name);
    return !name.isEmpty();
}

void ASK_STRING_DIALOG::show_error(const QString& text) const {
    if (main_evh && main_evh->dialogs) main_evh->dialogs->show_error(nullptr, QStringLiteral("Error"), text);
}
