/*
 * Shows how one object type takes part in one event, through the method that joins them, and sends
 * edits of that method to the engine. compute_flags() finds the method's kind by casts, and the
 * flags decide which of the special buttons stay visible. fill() loads everything, including the
 * text areas, while refresh() re-reads names, attributes and an unedited type and leaves typed
 * text alone. The pair selected_type and type_filled_ tells a choice made by the user from a type
 * that was merely loaded.
 */
#include "dialogs/method_w.h"

#include "dialogs/add_attribute_w.h"
#include "dialogs/scroll_list_mm_element.h"
#include "dialogs/shown_name.h"
#include "dialogs/specialisation_d.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"
#include "settings/visible_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

METHOD_W::METHOD_W(MM_METHOD* method_, MAIN_EVH* evh, QWidget* parent)
    : MM_ELEMENT_W(method_, evh, parent), method(method_) {
    // Comes before the window is built, because fill() hides buttons by these flags.
    compute_flags();
    make_with_title(QStringLiteral("C/E Participation"));
}

void METHOD_W::compute_flags() {
    // The casts leave null for each kind the method is not. For an aliased method alias_method is
    // set and can_remove_alias becomes true, so its remove button stays visible.
    inh_method = dynamic_cast<MM_INHERITED_METHOD*>(method);
    spec_method = dynamic_cast<MM_SPECIALISED_METHOD*>(method);
    alias_method = dynamic_cast<MM_ALIASED_METHOD*>(method);
    can_remove_alias = alias_method != nullptr;
    // Asks the inherited method itself, so the answer can change while the window is open. The
    // flags that rest on casts alone stay the same for the same object.
    can_specialise = inh_method && inh_method->can_be_specialised();
    specialised = spec_method != nullptr;
    can_remove_spec = spec_method != nullptr;
}

void METHOD_W::build_widgets() {
    form = new QVBoxLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    o_type_title = label(QStringLiteral("In object-type :"));
    event_title = label(QStringLiteral("For event-type :"));
    method_name_title = label(QStringLiteral("Method name :"));
    prov_title = label(QStringLiteral("Provenance :"));
    type_title = label(QStringLiteral("Type :"));
    precond_title = label(QStringLiteral("Precondition :"));
    implement_title = label(QStringLiteral("Implementation :"));
    postcond_title = label(QStringLiteral("Postcondition :"));
    attribute_title = label(QStringLiteral("Attributes :"));
    o_type_name = label(QString());
    event_name = label(QString());
    method_name = label(QString());
    prov_name = label(QString());
    create_b = new QRadioButton(QStringLiteral("C"), this);
    modify_b = new QRadioButton(QStringLiteral("M"), this);
    end_b = new QRadioButton(QStringLiteral("E"), this);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {create_b, modify_b, end_b}) group->addButton(r);
    precondition = text_area();
    implement = text_area();
    postcondition = text_area();
    special_b = button(QStringLiteral("Specialise"));
    remove_special_b = button(QStringLiteral("Remove specialised method"));
    remove_alias_b = button(QStringLiteral("Remove aliased method"));
    attribute_list = element_list(0);
    make_attribute_buttons();
    make_ok_cancel(QStringLiteral("ok"), QStringLiteral("cancel"));
}

void METHOD_W::build_layout() {
    setLayout(form);
    align_titles({o_type_title, event_title, method_name_title, prov_title});
    form->addLayout(side_by_side(o_type_title, o_type_name), 0);
    form->addLayout(side_by_side(event_title, event_name), 0);
    form->addLayout(side_by_side(method_name_title, method_name), 0);
    form->addLayout(side_by_side(prov_title, prov_name), 0);
    form->addWidget(type_title, 0);
    auto* types = new QHBoxLayout;
    for (QRadioButton* r : {create_b, modify_b, end_b}) types->addWidget(r);
    form->addLayout(types, 0);
    form->addWidget(precond_title, 0);
    form->addWidget(precondition, 1);
    form->addWidget(implement_title, 0);
    form->addWidget(implement, 1);
    form->addWidget(special_b, 0);
    form->addWidget(remove_special_b, 0);
    form->addWidget(remove_alias_b, 0);
    form->addWidget(postcond_title, 0);
    form->addWidget(postcondition, 1);
    form->addWidget(attribute_title, 0);
    form->addWidget(attribute_list, 1);
    auto* attribute_buttons = new QHBoxLayout;
    for (QPushButton* b : {add_attribute_b, mod_attribute_b, remove_attribute_b}) attribute_buttons->addWidget(b);
    form->addLayout(attribute_buttons, 0);
    // Just an acquired method has a path. Its row must be added here to stand between the
    // attribute buttons and "ok".
    if (dynamic_cast<MM_ACQUIRED_METHOD*>(method)) add_path_row();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    form->addLayout(buttons, 0);
}

// Makes its widgets during the layout step instead of in build_widgets(), so the other kinds of
// method get no path widgets at all.
void METHOD_W::add_path_row() {
    path_title = new QLabel(QStringLiteral("Path:"), this);
    path_text = text_area();
    // The path is derived from the method by new_path(), and on_ok() does not store it.
    path_text->setReadOnly(true);
    if (auto* a = dynamic_cast<MM_ACQUIRED_METHOD*>(method))
        path_text->setPlainText(visible_lines(a->new_path().text()));
    form->addWidget(path_title, 0);
    form->addWidget(path_text, 1);
}

// Overwrites the three text areas and any type not yet confirmed with the method's own values. Use
// refresh() where the user's input has to survive.
void METHOD_W::fill() {
    hide_unavailable_buttons();
    refresh();
    fill_field(precondition, method->precondition);
    fill_field(implement, method->implementation);
    fill_field(postcondition, method->postcondition);
    select_type(method->type);
    setMinimumWidth(200);
    const char kind = method->kind_letter();
    // The type can be changed for owned and acquired methods. For other kinds the disabled buttons
    // still show which type applies.
    if (kind != METHOD_CST::owned_letter && kind != METHOD_CST::acquired_letter) disable_type_buttons();
}

// Hides buttons but does not show them again, so a button that has gone stays gone on later calls.
void METHOD_W::hide_unavailable_buttons() {
    if (!(specialised && can_remove_spec)) remove_special_b->hide();
    if (!(can_specialise && !specialised)) special_b->hide();
    if (!can_remove_alias) remove_alias_b->hide();
}

void METHOD_W::disable_type_buttons() {
    for (QRadioButton* r : {create_b, modify_b, end_b}) r->setEnabled(false);
}

// A type other than 'C' or 'E' checks "M".
void METHOD_W::select_type(char type) {
    if (type == 'C')
        create_b->setChecked(true);
    else if (type == 'E')
        end_b->setChecked(true);
    else
        modify_b->setChecked(true);
    // Set after setChecked(), whose toggled signal may already have written a letter here. For an
    // unexpected type 'X' the handler would store 'M', and this line puts 'X' back. With both
    // fields equal, refresh() and on_ok() see no choice by the user.
    selected_type = type;
    type_filled_ = type;
}

void METHOD_W::refresh() {
    // The object type and the event may each be missing, and the label is then given an empty
    // name.
    MM_OBJECT_TYPE* o = method->in_o_type();
    show_name_in_label(o_type_name, o ? o->name() : QString());
    MM_EVENT* e = method->for_event();
    show_name_in_label(event_name, e ? e->name() : QString());
    show_name_in_label(method_name, method->name());
    prov_name->setText(QString(QChar::fromLatin1(method->kind_letter())));
    fill_attributes(attribute_list, method);
    // The radio buttons follow the method's type until the user picks
    // another one; a choice not yet confirmed stays.
    if (selected_type == type_filled_) select_type(method->type);
}

void METHOD_W::set_actions() {
    MM_ELEMENT_W::set_actions();
    connect(special_b, &QPushButton::clicked, this, &METHOD_W::on_specialise);
    connect(remove_special_b, &QPushButton::clicked, this, &METHOD_W::on_remove_specialisation);
    connect(remove_alias_b, &QPushButton::clicked, this, &METHOD_W::on_remove_alias);
    // Switching from C to E fires toggled on both buttons. The test for on ignores C going off and
    // stores 'E'.
    connect(create_b, &QRadioButton::toggled, this, [this](bool on) {
        if (on) set_selected_type('C');
    });
    connect(modify_b, &QRadioButton::toggled, this, [this](bool on) {
        if (on) set_selected_type('M');
    });
    connect(end_b, &QRadioButton::toggled, this, [this](bool on) {
        if (on) set_selected_type('E');
    });
}

void METHOD_W::on_specialise() {
    if (!element_alive()) {
        close_window();
        return;
    }
    // What gets specialised is an inherited method, so there is nothing to do for another kind.
    if (!inh_method) return;
    {
        // The inner block destroys the dialog before the code below may close this window, which
        // is the dialog's parent. A dialog on the stack must not be left to its parent to delete.
        SELECT_SPECIALISATION_D dialog(main_evh, inh_method, this);
        ANY_W::disable_windows_except(&dialog);
        dialog.exec();
        ANY_W::enable_all_windows();
    }
    // Asked a second time because exec() ran an event loop, during which the method may have been
    // deleted.
    if (!element_alive()) {
        close_window();
        return;
    }
    // The method may have just been specialised, so can_specialise is worked out anew before
    // fill() uses it.
    compute_flags();
    fill();
    hide_unavailable_buttons();
}

void METHOD_W::on_remove_specialisation() {
    // spec_method is the same object this window shows, so the window closes afterwards. If the
    // method is already gone, closing is all that happens.
    if (element_alive() && spec_method) delete_in_group(spec_method);
    close_window();
}

void METHOD_W::on_remove_alias() {
    if (element_alive() && alias_method) delete_in_group(alias_method);
    close_window();
}

std::unique_ptr<QDialog> METHOD_W::make_attribute_dialog() {
    return std::make_unique<ADD_METHOD_ATTRIBUTE_W>(method, main_evh, this);
}

void METHOD_W::on_ok() {
    if (!element_alive()) {
        close_window();
        return;
    }
    UPDATE_EVH* u = main_evh->update_evh;
    // Copied first, so the comparison and the command below use the same letter even if the field
    // changes in between.
    const char type = selected_type;
    // Both tests are needed. With 'M' loaded and 'E' picked, the command runs if the method is
    // still 'M', but not if it has become 'E' elsewhere. If the user picked nothing, the first
    // test stops an old 'M' from undoing a change made elsewhere.
    if (type != type_filled_ && type != method->type) u->modify_method_type(method, type, false);
    // Each changed text is a command of its own. The refresh() after it does not touch the text
    // areas, so the later comparisons still see what the user typed.
    if (changed(precondition, method->precondition)) {
        u->modify_precondition(method, field_text(precondition));
        refresh();
    }
    if (changed(implement, method->implementation)) {
        u->modify_implementation(method, field_text(implement));
        refresh();
    }
    if (changed(postcondition, method->postcondition)) {
        u->modify_postcondition(method, field_text(postcondition));
        refresh();
    }
    // An error reported by the engine keeps the window open with the user's input.
    close_if_no_error();
}
