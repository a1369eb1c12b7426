#include "dialogs/mod_comment_d.h"

#include "editing/main_evh.h"
#include "editing/update_evh.h"
#include "model/mm_db.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MOD_COMMENT_D::MOD_COMMENT_D(MAIN_EVH* evh, MM_COMMENT* comment, QWidget* parent)
    : ANY_D(parent), mm_element(comment) {
    make_with_title(QStringLiteral("Change comment"), evh);
}

void MOD_COMMENT_D::build_widgets() {
    form = new QVBoxLayout;
    text_box = new QPlainTextEdit(this);
    ok_b = new QPushButton(QStringLiteral("Ok"), this);
    cancel_b = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {ok_b, cancel_b}) b->setAutoDefault(false);
}

void MOD_COMMENT_D::build_layout() {
    setLayout(form);
    text_box->setMinimumSize(200, 50);
    form->addWidget(text_box, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(ok_b);
    row->addWidget(cancel_b);
    form->addLayout(row, 0);
}

void MOD_COMMENT_D::fill() {
    if (!mm_element) return;
    text_box->setPlainText(mm_element->name());
    text_box->selectAll();
}

void MOD_COMMENT_D::set_actions() {
    connect(ok_b, &QPushButton::clicked, this, &MOD_COMMENT_D::on_ok);
    connect(cancel_b, &QPushButton::clicked, this, &MOD_COMMENT_D::on_cancel);
    text_box->setFocus();
}

void MOD_COMMENT_D::on_ok() {
    const QString text = text_box->toPlainText();
    if (text.isEmpty() || !main_evh) return;
    if (!main_evh->mm_db->comment_list.has(mm_element)) {
        reject();
        return;
    }
    main_evh->update_evh->rename_element(mm_element, text);
    if (main_evh->error->no_error()) accept();
}
