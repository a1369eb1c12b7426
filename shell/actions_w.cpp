/*
 * Lists the commands that can be undone and takes back a run of them through the main window. The
 * constructor fills the list once from the history, and undo_selected turns the chosen row into a
 * number of undo steps. The list is not refreshed afterwards; the window closes instead.
 */
#include "shell/actions_w.h"

#include "editing/command.h"
#include "settings/visible_text.h"
#include "widgets/icons.h"
#include "shell/main_w.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ACTIONS_W::ACTIONS_W(MAIN_W* main_w) : QDialog(main_w), main_w_(main_w) {
    setWindowTitle(QStringLiteral("Past Actions"));
    setWindowIcon(SHELL_ICONS::pixmap_by_name(QStringLiteral("icon")));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Past actions:"), this));
    action_list = new QListWidget(this);
    action_list->setSelectionMode(QAbstractItemView::SingleSelection);
    action_list->setMinimumSize(300, 200);
    column->addWidget(action_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    undo_button = new QPushButton(QStringLiteral("Undo"), this);
    close_button = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {undo_button, close_button}) {
        // Without this, Enter in the dialog could press Undo.
        b->setAutoDefault(false);
        b->setMinimumWidth(75);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    // Reading the history leaves its cursor where it is.
    if (COMMAND_HISTORY* history = main_w->history) {
        const COMMAND_LIST* commands = history->commands();
        // Positions count from 1, and row r shows command position - r: at position 5, rows 0 to 4
        // show commands 5 to 1.
        for (int i = history->position(); commands && i >= 1; --i)
            action_list->addItem(visible_text(commands->i_th(i)->description()));
    }
    connect(undo_button, &QPushButton::clicked, this, &ACTIONS_W::undo_selected);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
}

void ACTIONS_W::undo_selected() {
    const int row = action_list->currentRow();
    // A list can have a current row that is not selected, so both are checked.
    if (row < 0 || action_list->selectedItems().isEmpty()) return;
    // Row 0 is one step, so row 2 takes three.
    for (int i = 0; i <= row; ++i) main_w_->undo_command();
    accept();
}
