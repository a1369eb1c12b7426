// The about box: the information icon, the product title, version and
// build, and the project's contact and credit lines.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class ABOUT_DIALOG : public QDialog {
    Q_OBJECT
public:
    explicit ABOUT_DIALOG(QWidget* parent = nullptr);

    QLabel* message_label = nullptr;
    QLabel* pixmap = nullptr;
    QPushButton* ok_button = nullptr;

    // Built anew for every showing.
    static QString about_text();
    // Shows a new box modal to the parent; returns when it is closed.
    static void show_about(QWidget* parent);
};
