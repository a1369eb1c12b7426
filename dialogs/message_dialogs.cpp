#include "dialogs/message_dialogs.h"

#include "settings/visible_text.h"

#include <QPushButton>

namespace {

void make_message(QMessageBox* box, QMessageBox::Icon icon, const QString& text) {
    box->setWindowTitle(QStringLiteral("Information"));
    box->setIcon(icon);
    // Plain text: names typed by the user are shown as they are, each line
    // in its visible form.
    box->setTextFormat(Qt::PlainText);
    box->setText(visible_lines(text));
    QAbstractButton* ok = box->addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
}

}  // namespace

ERROR_DIALOG::ERROR_DIALOG(const QString& text, QWidget* parent) : QMessageBox(parent) {
    make_message(this, QMessageBox::Critical, text);
}

WARNING_DIALOG::WARNING_DIALOG(const QString& text, QWidget* parent) : QMessageBox(parent) {
    make_message(this, QMessageBox::Information, text);
}
