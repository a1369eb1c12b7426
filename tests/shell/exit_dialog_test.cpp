/*
 * Drives the exit question by key presses and checks which answer it records and whether it
 * closes. Three tests make the dialog directly; the last goes through the main window's exit(),
 * where the same dialog's answer decides whether the window stays open.
 */
#include "shell/exit_dialog.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/modal_answers.h"
#include "tests/support/deadlines.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ExitDialog, QuestionTextsAndButtons) {
    EXIT_DIALOG d("shop.kvx");
    EXPECT_EQ(d.windowTitle(), "TORVALE");
    EXPECT_EQ(d.message_label->text(), "Do you want to save the changes to shop.kvx?");
    EXPECT_EQ(d.yes_button->text(), "Yes");
    EXPECT_EQ(d.discard_button->text(), "No");
    EXPECT_EQ(d.cancel_button->text(), "Cancel");
    EXPECT_TRUE(d.yes_button->isDefault());
    EXPECT_EQ(d.size(), QSize(400, 150));
}

TEST(ExitDialog, KeysAnswer) {
    const struct {
        Qt::Key key;
        const char* answer;
    } cases[] = {{Qt::Key_Y, "Yes"}, {Qt::Key_N, "No"}, {Qt::Key_Return, "Yes"}, {Qt::Key_Escape, "Cancel"}};
    // A key press both records the answer and hides the dialog, so each row needs a new one.
    // Return is sent to the dialog, not to a button, and still gives "Yes", the default button's
    // answer.
    for (const auto& c : cases) {
        EXIT_DIALOG d("m.kvx");
        d.show();
        QTest::keyClick(&d, c.key);
        EXPECT_EQ(d.selected_button, c.answer);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(ExitDialog, ArrowsMoveTheFocusWithoutWrapping) {
    EXIT_DIALOG d("m.kvx");
    d.show();
    d.activateWindow();
    // Qt reports hasFocus() only inside the active window, so the focus checks below would fail
    // before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, test::hang_ms));
    d.yes_button->setFocus();
    QTest::keyClick(d.yes_button, Qt::Key_Left);
    EXPECT_TRUE(d.yes_button->hasFocus());
    QTest::keyClick(d.yes_button, Qt::Key_Right);
    EXPECT_TRUE(d.discard_button->hasFocus());
    QTest::keyClick(d.discard_button, Qt::Key_Right);
    EXPECT_TRUE(d.cancel_button->hasFocus());
    QTest::keyClick(d.cancel_button, Qt::Key_Right);
    EXPECT_TRUE(d.cancel_button->hasFocus());
    QTest::keyClick(d.cancel_button, Qt::Key_Left);
    EXPECT_TRUE(d.discard_button->hasFocus());
    QTest::keyClick(d.discard_button, Qt::Key_Return);  // the focused button answers
    EXPECT_EQ(d.selected_button, "No");
}

TEST(ExitDialog, ExitAsksThroughTheDialog) {
    // The main window's own question, answered with the keys.
    const struct {
        Qt::Key key;
        bool quits;
    } cases[] = {{Qt::Key_N, true}, {Qt::Key_Escape, false}};
    for (const auto& c : cases) {
        // With no service to ask, the window puts the question through its own EXIT_DIALOG.
        SHELL_FIXTURE f([](SHELL_SERVICES& s) { s.ask_save_changes = nullptr; });
        f.window->show();
        f.add_event("pay");
        QString asked;
        // Set up before exit(), which does not return while the modal dialog waits. Key_N then
        // leaves the window hidden, Key_Escape leaves it visible.
        answer_next_modal<EXIT_DIALOG>([&](EXIT_DIALOG* d) {
            asked = d->message_label->text();
            QTest::keyClick(d, c.key);
        });
        f.window->exit();
        EXPECT_EQ(asked, "Do you want to save the changes to NewProject.kvx?");
        EXPECT_EQ(f.window->isVisible(), !c.quits);
    }
}

}  // namespace
