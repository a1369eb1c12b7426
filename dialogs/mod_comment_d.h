// "Change comment": the text of an existing comment, changed by one rename
// command on OK.
#pragma once

#include "dialogs/any_d.h"

class MM_COMMENT;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class MOD_COMMENT_D : public ANY_D {
    Q_OBJECT
public:
    MOD_COMMENT_D(MAIN_EVH* evh, MM_COMMENT* comment, QWidget* parent = nullptr);

    MM_COMMENT* mm_element;
    QVBoxLayout* form = nullptr;
    QPlainTextEdit* text_box = nullptr;
    QPushButton* ok_b = nullptr;
    QPushButton* cancel_b = nullptr;

    void build_widgets() override;
    void build_layout() override;
    // The comment's text, all of it selected.
    void fill() override;
    void set_actions() override;
    void update_item() { fill(); }
    // An empty text does nothing; otherwise the comment gets the text and
    // the dialog closes when the engine accepted it. A comment deleted
    // meanwhile is left alone and the dialog closes.
    void on_ok();
    void on_cancel() { reject(); }
};
