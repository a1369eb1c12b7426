// "Give comment": the text of a new comment.
#pragma once

#include "dialogs/any_d.h"

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class ADD_COMMENT_D : public ANY_D {
    Q_OBJECT
public:
    explicit ADD_COMMENT_D(MAIN_EVH* evh, QWidget* parent = nullptr);

    QVBoxLayout* form = nullptr;
    QPlainTextEdit* text_box = nullptr;
    QPushButton* ok_b = nullptr;
    QPushButton* cancel_b = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    // Creates the comment from a text that is not empty; closes when the
    // engine accepted it.
    void on_ok();
    void on_cancel() { reject(); }
};
