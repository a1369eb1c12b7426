/*
 * Edits an existing comment: fill shows its text through shown_text_ and on_ok reads it back the
 * same way, so an unchanged text comes back whole even when the box shows less.
 */
#include "dialogs/mod_comment_d.h"

#include "editing/main_evh.h"
#include "editing/update_evh.h"
#include "model/mm_db.h"

#include <QPlainTextEdit>

MOD_COMMENT_D::MOD_COMMENT_D(MAIN_EVH* evh, MM_COMMENT* comment, QWidget* parent)
    : COMMENT_TEXT_D(parent), mm_element(comment) {
    make_with_title(QStringLiteral("Change comment"), evh);
}

void MOD_COMMENT_D::fill() {
    if (!mm_element) return;
    shown_text_.show(text_box, mm_element->name());
    text_box->selectAll();
}

void MOD_COMMENT_D::set_actions() {
    COMMENT_TEXT_D::set_actions();
    text_box->setFocus();
}

void MOD_COMMENT_D::on_ok() {
    const QString text = shown_text_.read(text_box);
    if (text.isEmpty() || !main_evh) return;
    // Tested before the rename, as the comment may have left the model since fill.
    if (!main_evh->mm_db->comment_list.has(mm_element)) {
        reject();
        return;
    }
    main_evh->update_evh->rename_element(mm_element, text);
    if (main_evh->error->no_error()) accept();
}
