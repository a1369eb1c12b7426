// The window of past actions: the commands of the history from the present
// one back to the first, most recent first; "Undo" takes back every command
// down to and including the one chosen.
#pragma once

#include <QDialog>

class MAIN_W;
class QListWidget;
class QPushButton;

class ACTIONS_W : public QDialog {
    Q_OBJECT
public:
    explicit ACTIONS_W(MAIN_W* main_w);

    QListWidget* action_list = nullptr;
    QPushButton* undo_button = nullptr;
    QPushButton* close_button = nullptr;

    // Undoes from the present command back to the selected one, then
    // closes; nothing without a selection.
    void undo_selected();

private:
    MAIN_W* main_w_;
};
