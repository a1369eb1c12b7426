/*
 * Hands the typed text to the engine; with an empty text or an engine error the dialog stays open.
 */
#include "dialogs/add_comment_d.h"

#include "editing/create_evh.h"

#include <QPlainTextEdit>

ADD_COMMENT_D::ADD_COMMENT_D(MAIN_EVH* evh, QWidget* parent) : COMMENT_TEXT_D(parent) {
    make_with_title(QStringLiteral("Give comment"), evh);
}

void ADD_COMMENT_D::on_ok() {
    const QString text = text_box->toPlainText();
    if (text.isEmpty() || !main_evh) return;
    main_evh->create_evh->create_comment(0, text);
    if (main_evh->error->no_error()) accept();
}
