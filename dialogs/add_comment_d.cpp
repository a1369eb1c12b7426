#include "dialogs/add_comment_d.h"

#include "editing/create_evh.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ADD_COMMENT_D::ADD_COMMENT_D(MAIN_EVH* evh, QWidget* parent) : ANY_D(parent) {
    make_with_title(QStringLiteral("Give comment"), evh);
}

void ADD_COMMENT_D::build_widgets() {
    form = new QVBoxLayout;
    text_box = new QPlainTextEdit(this);
    ok_b = new QPushButton(QStringLiteral("Ok"), this);
    cancel_b = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {ok_b, cancel_b}) b->setAutoDefault(false);
}

void ADD_COMMENT_D::build_layout() {
    setLayout(form);
    text_box->setMinimumSize(200, 50);
    form->addWidget(text_box, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(ok_b);
    row->addWidget(cancel_b);
    form->addLayout(row, 0);
}

void ADD_COMMENT_D::set_actions() {
    connect(ok_b, &QPushButton::clicked, this, &ADD_COMMENT_D::on_ok);
    connect(cancel_b, &QPushButton::clicked, this, &ADD_COMMENT_D::on_cancel);
}

void ADD_COMMENT_D::on_ok() {
    const QString text = text_box->toPlainText();
    if (text.isEmpty() || !main_evh) return;
    main_evh->create_evh->create_comment(0, text);
    if (main_evh->error->no_error()) accept();
}
