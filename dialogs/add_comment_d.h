// "Give comment": the text of a new comment.
#pragma once

#include "dialogs/comment_text_d.h"

class ADD_COMMENT_D : public COMMENT_TEXT_D {
    Q_OBJECT
public:
    explicit ADD_COMMENT_D(MAIN_EVH* evh, QWidget* parent = nullptr);

    // Creates the comment from a text that is not empty; closes when the
    // engine accepted it.
    void on_ok() override;
};
