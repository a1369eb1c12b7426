// The question whether to save the changes of the project, asked by New,
// Open and Exit.
#pragma once

#include "editing/window_keeper.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class EXIT_DIALOG : public QDialog, public EXIT_DIALOG_NAMES {
    Q_OBJECT
public:
    explicit EXIT_DIALOG(const QString& file_name, QWidget* parent = nullptr);

    QString file_name;
    // The caption of the button chosen; empty until the user answers and
    // when the dialog was cancelled or closed.
    QString selected_button;
    QLabel* message_label = nullptr;
    QLabel* pixmap = nullptr;
    QPushButton* yes_button = nullptr;
    QPushButton* discard_button = nullptr;
    QPushButton* cancel_button = nullptr;

    void on_button(const QString& caption);
    void focus_next();
    void focus_previous();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key answers or moves the focus.
    bool answer_key(int key);
};
