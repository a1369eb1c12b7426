/*
 * Lists the elements a deletion would take and records the user's answer in confirmed, which the
 * caller reads once the dialog has closed. The dialog keeps its own copy of the vector, but the
 * elements in it still belong to others.
 */
#include "dialogs/delete_w.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DELETE_W::DELETE_W(const std::vector<MM_ELEMENT*>& list, MAIN_EVH* evh, QWidget* parent)
    : ANY_D(parent), mm_list(list) {
    make_with_title(QStringLiteral("Delete meta-model item"), evh);
}

void DELETE_W::build_widgets() {
    move(200, 200);
    setMinimumWidth(250);
    label_1 = new QLabel(QStringLiteral("This will delete the following meta-model items:"), this);
    delete_list = new DELETE_LIST_MM_ELEMENT(main_evh, this);
    label_2 = new QLabel(QStringLiteral("Are you sure ?"), this);
    ok_button = new QPushButton(QStringLiteral("Yes"), this);
    cancel_button = new QPushButton(QStringLiteral("No"), this);
}

void DELETE_W::build_layout() {
    auto* box = new QVBoxLayout(this);
    box->addWidget(label_1, 0);
    box->addWidget(delete_list, 1);
    box->addWidget(label_2, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(ok_button);
    row->addWidget(cancel_button);
    box->addLayout(row, 0);
}

void DELETE_W::fill() {
    delete_list->setMinimumHeight(100);
    // Emptying the list first keeps a repeated fill() from showing elements twice.
    delete_list->wipe_out();
    delete_list->add_elements(mm_list);
}

void DELETE_W::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, &DELETE_W::on_yes);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void DELETE_W::on_yes() {
    // Set before accept() ends the dialog. "No" goes through reject() and leaves the flag false.
    confirmed = true;
    accept();
}
