#include "dialogs/torvale_dialogs.h"

#include "dialogs/any_w.h"
#include "dialogs/message_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

namespace {

// The window a dialog is modal to: the one given, else the active window.
QWidget* parent_of(QObject* window) {
    if (auto* w = qobject_cast<QWidget*>(window)) return w->window();
    return QApplication::activeWindow();
}

void show_modal(QMessageBox& box) {
    ANY_W::disable_windows_except(&box);
    box.exec();
    ANY_W::enable_all_windows();
}

}  // namespace

std::optional<QString> TORVALE_DIALOGS::ask_string(QObject*, const QString&, const QString&) {
    return std::nullopt;
}

void TORVALE_DIALOGS::show_error(QObject* window, const QString& title, const QString& text) {
    show_error(parent_of(window), title, text);
}

void TORVALE_DIALOGS::open_dialog(ELEMENT_DIALOG, QObject*, MM_ELEMENT*, MM_ELEMENT*) {}

bool TORVALE_DIALOGS::check_code_gen_name(const QString&) {
    return true;
}

QString TORVALE_DIALOGS::ask_question(QObject* window, const QString& text) {
    QMessageBox box(parent_of(window));
    box.setWindowTitle(QStringLiteral("Question"));
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    show_modal(box);
    return box.clickedButton() ? box.clickedButton()->text() : QString();
}

void TORVALE_DIALOGS::open_element_window(ELEMENT_WINDOW_KIND, QObject*, MM_ELEMENT*, MAIN_EVH*) {}

bool TORVALE_DIALOGS::confirm_deletion(QObject*, const std::vector<MM_ELEMENT*>&) {
    return false;
}

void TORVALE_DIALOGS::show_error(QWidget* parent, const QString& title, const QString& text) {
    ERROR_DIALOG dialog(text, parent);
    if (!title.isNull()) dialog.setWindowTitle(title);
    show_modal(dialog);
}

void TORVALE_DIALOGS::show_warning(QWidget* parent, const QString& text) {
    WARNING_DIALOG dialog(text, parent);
    show_modal(dialog);
}
