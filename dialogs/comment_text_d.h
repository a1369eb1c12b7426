// The text dialog of a comment: a text box above "Ok" and "Cancel". Its
// heirs fill it and decide what OK does with the text.
#pragma once

#include "dialogs/any_d.h"

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class COMMENT_TEXT_D : public ANY_D {
    Q_OBJECT
public:
    QVBoxLayout* form = nullptr;
    QPlainTextEdit* text_box = nullptr;
    QPushButton* ok_b = nullptr;
    QPushButton* cancel_b = nullptr;

    void build_widgets() override;
    void build_layout() override;
    // "Ok" runs on_ok, "Cancel" on_cancel.
    void set_actions() override;
    virtual void on_ok() = 0;
    void on_cancel() { reject(); }

protected:
    using ANY_D::ANY_D;
};
