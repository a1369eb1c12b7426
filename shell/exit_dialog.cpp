/*
 * Asks a three-way question and turns clicks and keys alike into one recorded caption. Both end in
 * on_button, which stores the caption before it closes the dialog, so a caller can read
 * selected_button afterwards. Keys come in by two ways, the dialog's own keyPressEvent and an
 * event filter on the buttons, and both try answer_key first. Left and Right only move the focus,
 * which Return and Enter then look at to choose the answer.
 */
#include "shell/exit_dialog.h"

#include "widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

EXIT_DIALOG::EXIT_DIALOG(const QString& file_name, QWidget* parent) : QDialog(parent), file_name(file_name) {
    setWindowIcon(SHELL_ICONS::pixmap_by_name(QStringLiteral("icon")));

    const QIcon question = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    pixmap = new QLabel(this);
    pixmap->setPixmap(question.pixmap(extent, extent));
    // The label may not shrink below the icon, so a long message cannot squeeze the picture.
    pixmap->setMinimumSize(extent, extent);

    message_label = new QLabel(this);
    message_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message_label->setWordWrap(true);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    yes_button = new QPushButton(yes_label(), this);
    discard_button = new QPushButton(no_label(), this);
    cancel_button = new QPushButton(cancel_label(), this);
    for (QPushButton* b : {yes_button, discard_button, cancel_button}) {
        b->setMinimumSize(75, 24);
        // The button is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(b, &QPushButton::clicked, this, [this, b] { on_button(b->text()); });
        // The dialog answers the keys, whichever button has the focus.
        b->installEventFilter(this);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes_button);
    buttons->addWidget(discard_button);
    buttons->addWidget(cancel_button);

    auto* icon_column = new QVBoxLayout;
    icon_column->setContentsMargins(7, 7, 7, 7);
    icon_column->addWidget(pixmap, 0);
    icon_column->addStretch(1);

    auto* text_column = new QVBoxLayout;
    text_column->setSpacing(7);
    text_column->addWidget(message_label, 1);
    text_column->addWidget(separator, 0);
    text_column->addLayout(buttons, 0);

    auto* content = new QHBoxLayout(this);
    content->setContentsMargins(7, 7, 7, 7);
    content->addSpacing(21);
    content->addLayout(icon_column, 0);
    content->addSpacing(28);
    content->addLayout(text_column, 1);

    yes_button->setDefault(true);
    yes_button->setAutoDefault(true);
    // Without this, a dialog button becomes the default as soon as it gets the focus.
    discard_button->setAutoDefault(false);
    cancel_button->setAutoDefault(false);

    setWindowTitle(dialog_title());
    // The text is composed once, so a later change of file_name does not reach the label.
    message_label->setText(QStringLiteral("Do you want to save the changes to ") + file_name + QStringLiteral("?"));
    resize(400, 150);
    yes_button->setFocus();
}

// Callers pass one of the label functions' texts; whatever differs from the cancel label accepts
// the dialog.
void EXIT_DIALOG::on_button(const QString& caption) {
    selected_button = caption;
    if (caption == cancel_label())
        reject();
    else
        accept();
}

// Only the key code counts, so Shift+Y answers like Y. False leaves the key to the normal
// handling, for instance Space pressing the focused button.
bool EXIT_DIALOG::answer_key(int key) {
    switch (key) {
        case Qt::Key_Y: on_button(yes_label()); return true;
        case Qt::Key_N: on_button(no_label()); return true;
        case Qt::Key_Left: focus_previous(); return true;
        case Qt::Key_Right: focus_next(); return true;
        case Qt::Key_Escape: on_button(cancel_label()); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Yes is the default; a button the user moved the focus to answers.
            if (discard_button->hasFocus())
                on_button(no_label());
            else if (cancel_button->hasFocus())
                on_button(cancel_label());
            else
                on_button(yes_label());
            return true;
        default: return false;
    }
}

void EXIT_DIALOG::keyPressEvent(QKeyEvent* event) {
    if (!answer_key(event->key())) QDialog::keyPressEvent(event);
}

// A focused button receives a key before the dialog does. Returning true keeps it from the button,
// which would otherwise handle the arrows itself.
bool EXIT_DIALOG::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && answer_key(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

// Stops at the last button: from Yes, two presses reach Cancel and a third changes nothing.
void EXIT_DIALOG::focus_next() {
    if (discard_button->hasFocus())
        cancel_button->setFocus();
    else if (yes_button->hasFocus())
        discard_button->setFocus();
}

// The mirror of focus_next, stopping at Yes.
void EXIT_DIALOG::focus_previous() {
    if (discard_button->hasFocus())
        yes_button->setFocus();
    else if (cancel_button->hasFocus())
        discard_button->setFocus();
}
