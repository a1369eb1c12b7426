// Names in the dialogs' fields and lists: shown in their visible form
// (settings/visible_text.h), kept whole. A field that shows the visible form
// of a long name stands for the whole name until its text is changed; a
// changed field holds the name as typed.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

// The name a field shows and the name it stands for.
class SHOWN_NAME {
public:
    // Shows the name in the field: whole when it is short enough, else its
    // visible form.
    void show(QLineEdit* field, const QString& name);
    void show(QPlainTextEdit* field, const QString& name);
    // The field's name: the name shown while the field still shows it as it
    // was shown, else the field's text.
    QString read(const QLineEdit* field) const;
    QString read(const QPlainTextEdit* field) const;

private:
    QString read(const QString& now) const;

    QString name_;
    QString shown_;
    bool showing_ = false;
};

// Shows a name in a label: its visible form. A label showing a shortened name
// may be narrower than its text, so that its window fits on the screen.
void show_name_in_label(QLabel* label, const QString& name);

// Lets a field that takes a name hold a name of any length: a line field
// keeps only its first 32767 characters by default.
void take_names_of_any_length(QLineEdit* field);

// An item of the list that shows the name in its visible form and keeps the
// name itself (item_name).
QListWidgetItem* add_name_item(QListWidget* list, const QString& name);
// The name an item of add_name_item keeps; the text of any other item.
QString item_name(const QListWidgetItem* item);
