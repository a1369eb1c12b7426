// "Change comment": the text of an existing comment, changed by one rename
// command on OK.
#pragma once

#include "dialogs/comment_text_d.h"
#include "dialogs/shown_text.h"

class MM_COMMENT;

class MOD_COMMENT_D : public COMMENT_TEXT_D {
    Q_OBJECT
public:
    MOD_COMMENT_D(MAIN_EVH* evh, MM_COMMENT* comment, QWidget* parent = nullptr);

    MM_COMMENT* mm_element;

    // The comment's text, all of it selected.
    void fill() override;
    // The text box gets the focus.
    void set_actions() override;
    void update_item() { fill(); }
    // An empty text does nothing; otherwise the comment gets the text and
    // the dialog closes when the engine accepted it. A comment deleted
    // meanwhile is left alone and the dialog closes.
    void on_ok() override;

private:
    SHOWN_TEXT shown_text_;
};
