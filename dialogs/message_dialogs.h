// The two message dialogs: one text, one "OK" button, titled "Information"
// unless the caller sets a title.
#pragma once

#include <QMessageBox>

class ERROR_DIALOG : public QMessageBox {
public:
    // The error pixmap beside the text.
    explicit ERROR_DIALOG(const QString& text, QWidget* parent = nullptr);
};

class WARNING_DIALOG : public QMessageBox {
public:
    // The information pixmap beside the text.
    explicit WARNING_DIALOG(const QString& text, QWidget* parent = nullptr);
};
