// The one-field naming dialog: a text field, "Ok" and "Cancel"; Enter in the
// field confirms. Used directly it only collects a string for its caller;
// its heirs carry out the naming themselves.
#pragma once

#include "dialogs/any_d.h"
#include "dialogs/shown_name.h"

#include <QString>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ASK_STRING_DIALOG : public ANY_D {
    Q_OBJECT
public:
    // The dialog with the caller's title.
    ASK_STRING_DIALOG(const QString& title, MAIN_EVH* evh, QWidget* parent = nullptr);

    // The entered text, set by the OK operation; none until then.
    std::optional<QString> input_string;
    QLineEdit* text_field = nullptr;
    QPushButton* ok_b = nullptr;
    QPushButton* cancel_b = nullptr;
    QVBoxLayout* form = nullptr;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;

    // Shows a name in the text field (SHOWN_NAME).
    void show_name(const QString& name);
    // The text field's name: the name shown while the field shows it
    // unchanged, else the field's current text.
    QString name_text() const;
    // "Ok" and Enter in the text field.
    virtual void on_ok();
    // "Cancel", Escape and the close box.
    virtual void on_cancel() { destroy_dialog(); }
    void reject() override { on_cancel(); }

    // Ends the dialog: a modal one returns from its loop, one shown on its
    // own is deleted once the current event is handled.
    void destroy_dialog();

protected:
    // For the heirs, which call make_with_title once their fields are set.
    explicit ASK_STRING_DIALOG(QWidget* parent);
    // Appends the text field and the button row to the form.
    void lay_out_name_and_buttons();
    void showEvent(QShowEvent* event) override;
    // True when the engine reported no error for the last operation.
    bool no_error() const;
    // The naming check of a creating dialog: with the code-generation
    // preference on, the check decides (a refusal is shown); with it off, an
    // empty name is refused silently.
    bool passes_creation_check(const QString& name) const;
    bool code_gen_check_on() const;
    // An error dialog titled "Error", modal to the main window.
    void show_error(const QString& text) const;

private:
    SHOWN_NAME shown_name_;
};
