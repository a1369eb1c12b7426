/*
 * Shows one attribute for editing and writes back only what the user changed. fill loads the
 * editable fields once, while refresh renews just the two read-only labels, so it can run between
 * commands without wiping edits still waiting in other fields. on_ok compares each field with the
 * model and sends a separate command through update_evh for each difference.
 */
#include "dialogs/attribute_w.h"

#include "dialogs/shown_name.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ATTRIBUTE_W::ATTRIBUTE_W(MM_ATTRIBUTE* attribute, MAIN_EVH* evh, QWidget* parent)
    : MM_ELEMENT_W(attribute, evh, parent), mm_attribute(attribute) {
    // mm_attribute is set by now, as fill reads it during this call.
    make_with_title(QStringLiteral("Attribute Window"));
}

void ATTRIBUTE_W::build_widgets() {
    form = new QVBoxLayout;
    name_title = new QLabel(QStringLiteral("Name :"), this);
    datatype_title = new QLabel(QStringLiteral("Datatype :"), this);
    in_mm_element_title = new QLabel(QStringLiteral("In MM object :"), this);
    description_title = new QLabel(QStringLiteral("Description :"), this);
    val_rule_title = new QLabel(QStringLiteral("Validation rule :"), this);
    implement_title = new QLabel(QStringLiteral("Implementation :"), this);
    name_field = new QLineEdit(this);
    datatype_name = new QLabel(this);
    in_mm_element_name = new QLabel(this);
    description = text_area();
    validation_rule = text_area();
    implement = text_area();
    make_ok_cancel(QStringLiteral("ok"), QStringLiteral("cancel"));
}

void ATTRIBUTE_W::build_layout() {
    setLayout(form);
    align_titles({name_title, datatype_title, in_mm_element_title});
    form->addLayout(side_by_side(name_title, name_field), 0);
    form->addLayout(side_by_side(datatype_title, datatype_name), 0);
    form->addLayout(side_by_side(in_mm_element_title, in_mm_element_name), 0);
    form->addWidget(description_title, 0);
    form->addWidget(description, 1);
    form->addWidget(val_rule_title, 0);
    form->addWidget(validation_rule, 1);
    form->addWidget(implement_title, 0);
    form->addWidget(implement, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    form->addLayout(buttons, 0);
}

void ATTRIBUTE_W::fill() {
    fill_field(name_field, mm_attribute->name());
    refresh();
    fill_field(description, mm_attribute->description);
    fill_field(validation_rule, mm_attribute->validation_rule);
    setMinimumWidth(200);
    // Only attributes of an object type have an implementation. For others the area shows a fixed
    // notice and is disabled.
    if (auto* a = dynamic_cast<MM_OBJECT_TYPE_ATTRIBUTE*>(mm_attribute)) {
        fill_field(implement, a->implementation);
    } else {
        implement->setPlainText(QStringLiteral("Not a calculated attribute"));
        implement->setEnabled(false);
    }
}

void ATTRIBUTE_W::refresh() {
    // An attribute without a datatype gets an empty label.
    show_name_in_label(datatype_name, mm_attribute->datatype ? mm_attribute->datatype->name() : QString());
    show_name_in_label(in_mm_element_name, mm_attribute->display_name());
}

void ATTRIBUTE_W::on_ok() {
    // The attribute may have gone from the model while the window was open; its fields must not be
    // read then, so the window just closes.
    if (!element_alive()) {
        close_window();
        return;
    }
    // Kept in a local because the last call comes after close_if_no_error, when the window may
    // have closed and its members should no longer be relied on.
    MAIN_EVH* evh = main_evh;
    UPDATE_EVH* u = evh->update_evh;
    // The labels are renewed only when change_name reports success.
    if (changed(name_field, mm_attribute->name()) && change_name(name_field->text())) refresh();
    if (changed(description, mm_attribute->description)) {
        u->modify_attribute_description(mm_attribute, field_text(description));
        refresh();
    }
    if (changed(validation_rule, mm_attribute->validation_rule)) {
        u->modify_attribute_value_rule(mm_attribute, field_text(validation_rule));
        refresh();
    }
    // Repeats the test made in fill: for other attributes the area holds the notice, which must
    // not be taken for an edited implementation and stored.
    if (auto* a = dynamic_cast<MM_OBJECT_TYPE_ATTRIBUTE*>(mm_attribute)) {
        if (changed(implement, a->implementation)) {
            u->modify_attribute_implementation(a, field_text(implement));
            refresh();
        }
    }
    close_if_no_error();
    // Lists that show the attribute in other windows show its new name.
    evh->update_open_windows();
}
