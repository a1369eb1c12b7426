/*
 * Opens the dialogs that the rest of the program asks for through a plain QObject window.
 * parent_of turns that window into the widget to be modal to, and main_evh finds the handler that
 * the element dialogs work with. Questions, errors and warnings are run here through show_modal;
 * the other requests are passed on to ELEMENT_DIALOGS.
 */
#include "dialogs/torvale_dialogs.h"

#include "dialogs/any_w.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/message_dialogs.h"
#include "editing/naming_rules.h"
#include "settings/visible_text.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

namespace {

// The window a dialog is modal to: the one given, else the active window.
QWidget* parent_of(QObject* window) {
    // A null window, or an object that is no widget, falls through to the active window, which can
    // be null as well.
    if (auto* w = qobject_cast<QWidget*>(window)) return w->window();
    return QApplication::activeWindow();
}

void show_modal(QMessageBox& box) {
    // exec returns only when the box is closed, so the other windows stay disabled until then;
    // without the call after it they would remain so.
    ANY_W::disable_windows_except(&box);
    box.exec();
    ANY_W::enable_all_windows();
}

}  // namespace

MAIN_EVH* TORVALE_DIALOGS::main_evh() const {
    // A handler set on this object takes precedence over the main window's; with neither the
    // result is null.
    if (handler) return handler;
    return main_window ? main_window->main_handler() : nullptr;
}

std::optional<QString> TORVALE_DIALOGS::ask_string(QObject* window, const QString& title, const QString& text) {
    return ELEMENT_DIALOGS::ask_string(parent_of(window), title, text);
}

void TORVALE_DIALOGS::show_error(QObject* window, const QString& title, const QString& text) {
    // parent_of returns a QWidget pointer, so this calls the other overload and not itself.
    show_error(parent_of(window), title, text);
}

void TORVALE_DIALOGS::open_dialog(ELEMENT_DIALOG kind, QObject* window, MM_ELEMENT* first, MM_ELEMENT* second) {
    ELEMENT_DIALOGS::open(kind, parent_of(window), first, second, main_evh(), reports, main_window);
}

bool TORVALE_DIALOGS::check_code_gen_name(const QString& name) {
    // The list is read anew for every check, so a changed file counts at once.
    QString error;
    const NAMING_RULES rules = NAMING_RULES::installed(&error);
    // A read error is reported, but the name is still checked against the rules that installed
    // returned.
    if (!error.isEmpty()) show_error(parent_of(nullptr), QStringLiteral("Error"), error);
    return rules.check_name(name);
}

QString TORVALE_DIALOGS::ask_question(QObject* window, const QString& text) {
    QMessageBox box(parent_of(window));
    box.setWindowTitle(QStringLiteral("Question"));
    box.setIcon(QMessageBox::Question);
    // Plain text keeps markup characters in a name from being rendered as formatting.
    box.setTextFormat(Qt::PlainText);
    box.setText(visible_lines(text));
    QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    show_modal(box);
    // The answer is the caption of the button, "Yes" or "No". Escape counts as "No", the only
    // button with that role; an empty string means no button was recorded.
    return box.clickedButton() ? box.clickedButton()->text() : QString();
}

void TORVALE_DIALOGS::open_element_window(ELEMENT_WINDOW_KIND kind, QObject* window, MM_ELEMENT* element,
                                          MAIN_EVH* handler_) {
    ELEMENT_DIALOGS::open_window(kind, parent_of(window), element, handler_ ? handler_ : main_evh());
}

bool TORVALE_DIALOGS::confirm_deletion(QObject* window, const std::vector<MM_ELEMENT*>& elements) {
    return ELEMENT_DIALOGS::confirm_deletion(parent_of(window), elements, main_evh());
}

void TORVALE_DIALOGS::show_error(QWidget* parent, const QString& title, const QString& text) {
    ERROR_DIALOG dialog(text, parent);
    // Only a null title keeps the dialog's own; an empty one that is not null replaces it.
    if (!title.isNull()) dialog.setWindowTitle(title);
    show_modal(dialog);
}

void TORVALE_DIALOGS::show_warning(QWidget* parent, const QString& text) {
    WARNING_DIALOG dialog(text, parent);
    show_modal(dialog);
}
