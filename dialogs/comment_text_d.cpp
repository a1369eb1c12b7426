/*
 * Makes the text box and the two buttons, stacks them in a layout and ties each button to its
 * handler. build_widgets() has to run first, because the other two steps use the pointers it sets.
 */
#include "dialogs/comment_text_d.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void COMMENT_TEXT_D::build_widgets() {
    form = new QVBoxLayout;
    text_box = new QPlainTextEdit(this);
    ok_b = new QPushButton(QStringLiteral("Ok"), this);
    cancel_b = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a QDialog are auto-default by themselves, which would let Enter press one.
    for (QPushButton* b : {ok_b, cancel_b}) b->setAutoDefault(false);
}

void COMMENT_TEXT_D::build_layout() {
    setLayout(form);
    text_box->setMinimumSize(200, 50);
    form->addWidget(text_box, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(ok_b);
    row->addWidget(cancel_b);
    form->addLayout(row, 0);
}

void COMMENT_TEXT_D::set_actions() {
    connect(ok_b, &QPushButton::clicked, this, [this] { on_ok(); });
    connect(cancel_b, &QPushButton::clicked, this, [this] { on_cancel(); });
}
