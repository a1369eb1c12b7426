/*
 * Shows names in their visible form and gets the whole names back. A SHOWN_NAME remembers the name
 * and the text it last put into a field, and read returns the name only while the field still
 * holds that text. List items carry their whole name with them under name_role, so no SHOWN_NAME
 * is needed for them.
 */
#include "dialogs/shown_name.h"

#include "settings/visible_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPlainTextEdit>

#include <limits>

namespace {

// The role under which a list item keeps the name it shows.
constexpr int name_role = Qt::UserRole + 64;

}  // namespace

void SHOWN_NAME::show(QLineEdit* field, const QString& name) {
    name_ = name;
    shown_ = visible_text(name);
    showing_ = true;
    // The limit goes first: setText cuts at the maximum length, and read would then find a text
    // other than shown_.
    take_names_of_any_length(field);
    field->setText(shown_);
}

void SHOWN_NAME::show(QPlainTextEdit* field, const QString& name) {
    name_ = name;
    shown_ = visible_lines(name);
    showing_ = true;
    field->setPlainText(shown_);
}

QString SHOWN_NAME::read(const QString& now) const { return showing_ && now == shown_ ? name_ : now; }

QString SHOWN_NAME::read(const QLineEdit* field) const { return read(field->text()); }

QString SHOWN_NAME::read(const QPlainTextEdit* field) const { return read(field->toPlainText()); }

void show_name_in_label(QLabel* label, const QString& name) {
    const QString shown = visible_text(name);
    label->setText(shown);
    // Compares the data pointers, not the characters: they are equal only while both strings share
    // one buffer.
    if (shown.constData() != name.constData()) label->setMinimumWidth(1);
}

void take_names_of_any_length(QLineEdit* field) { field->setMaxLength(std::numeric_limits<int>::max()); }

QListWidgetItem* add_name_item(QListWidget* list, const QString& name) {
    auto* item = new QListWidgetItem(visible_text(name), list);
    item->setData(name_role, name);
    return item;
}

QString item_name(const QListWidgetItem* item) {
    const QVariant name = item->data(name_role);
    return name.isValid() ? name.toString() : item->text();
}
