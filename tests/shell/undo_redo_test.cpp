/*
 * Checks undo and redo through the main window: the two entries, the modified mark, the keyboard
 * accelerators and the message for a refused change. The tests add events, step through the
 * history, and compare what the window shows with the events left in the model. A caption names
 * the command that would be undone or redone next, and the modified mark depends on whether the
 * history stands at the saved position.
 */
#include "tests/shell/shell_fixture.h"
#include "tests/support/deadlines.h"
#include "tests/support/main_window_entries.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ENTRIES {
    QString undo;
    bool undo_enabled;
    QString redo;
    bool redo_enabled;
};

// Reads the entries anew at each call, so it has to be called after the command whose effect is
// wanted.
ENTRIES entries(SHELL_FIXTURE& f) {
    return {main_entry(f.window, "undo_action")->text(), main_entry(f.window, "undo_action")->isEnabled(),
            main_entry(f.window, "redo_action")->text(), main_entry(f.window, "redo_action")->isEnabled()};
}

// A failure in here is reported at this function's own lines, so step tells which point of the
// history the caller had reached.
void expect_entries(SHELL_FIXTURE& f, const ENTRIES& want, const char* step) {
    const ENTRIES got = entries(f);
    EXPECT_EQ(got.undo, want.undo) << step;
    EXPECT_EQ(got.undo_enabled, want.undo_enabled) << step;
    EXPECT_EQ(got.redo, want.redo) << step;
    EXPECT_EQ(got.redo_enabled, want.redo_enabled) << step;
}

TEST(UndoRedo, CaptionsStepThroughTheHistory) {
    SHELL_FIXTURE f;
    expect_entries(f, {"Undo\tCtrl+Z", false, "Redo\tCtrl+Y", false}, "start");
    f.add_event("pay");
    f.add_event("ship");
    expect_entries(f, {"Undo Add EVENT ship\tCtrl+Z", true, "Redo\tCtrl+Y", false}, "two added");
    f.window->undo_command();
    expect_entries(f, {"Undo Add EVENT pay\tCtrl+Z", true, "Redo Add EVENT ship\tCtrl+Y", true}, "one undone");
    f.window->undo_command();
    expect_entries(f, {"Undo\tCtrl+Z", false, "Redo Add EVENT pay\tCtrl+Y", true}, "both undone");
    EXPECT_TRUE(f.events().isEmpty());
    EXPECT_FALSE(f.window->modified);  // back at the saved position 0
    f.window->redo_command();
    expect_entries(f, {"Undo Add EVENT pay\tCtrl+Z", true, "Redo Add EVENT ship\tCtrl+Y", true}, "one redone");
    // A new command drops the undone one.
    f.add_event("bill");
    expect_entries(f, {"Undo Add EVENT bill\tCtrl+Z", true, "Redo\tCtrl+Y", false}, "new after undo");
    f.window->redo_command();  // nothing to redo
    EXPECT_EQ(f.events(), QStringList({"pay", "bill"}));
}

TEST(UndoRedo, ModifiedMarkFollowsTheSavedPosition) {
    SHELL_FIXTURE f;
    for (const char* name : {"a", "b", "c"}) f.add_event(QString::fromLatin1(name));
    // The answer is queued before save() because the model has no file yet and the path comes from
    // the dialog.
    f.file_dialogs.save_answers.push_back(f.path("m.kvx"));
    f.window->save();
    EXPECT_EQ(f.title(), "m - Main View - TORVALE");
    // The save was made at position 3. Two undos lead to position 1, so the mark appears; two
    // redos lead back to 3 and clear it without another save.
    f.window->undo_command();
    f.window->undo_command();
    EXPECT_TRUE(f.window->modified);
    EXPECT_EQ(f.title(), "m* - Main View - TORVALE");
    f.window->redo_command();
    f.window->redo_command();
    EXPECT_FALSE(f.window->modified);
    EXPECT_EQ(f.title(), "m - Main View - TORVALE");
}

TEST(UndoRedo, AcceleratorsRunUndoAndRedo) {
    SHELL_FIXTURE f;
    f.window->show();
    f.window->activateWindow();
    // Shortcuts reach their actions only in the active window, so the test stops here if
    // activation does not come within hang_ms.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get(), test::hang_ms));
    f.add_event("pay");
    QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f.events().isEmpty());
    QTest::keyClick(f.window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.events(), QStringList({"pay"}));
    // While busy, keys are dropped.
    f.evh()->set_busy();
    QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.events(), QStringList({"pay"}));
    f.evh()->set_not_busy();
    QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f.events().isEmpty());
}

TEST(UndoRedo, RefusedChangeIsShownWithThreeLines) {
    SHELL_FIXTURE f;
    f.add_event("pay");
    f.add_event("pay");
    // Only the second add is refused, so one message is expected. The assertions on the sizes end
    // the test before an index could run past the end.
    ASSERT_EQ(f.messages.shown.size(), 1u);
    const QStringList lines = f.messages.shown[0].split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Error|"));
    EXPECT_EQ(lines[1], "pay");
    EXPECT_TRUE(lines[2].startsWith("EVENT : ")) << lines[2].toStdString();
    EXPECT_EQ(f.events(), QStringList({"pay"}));
}

}  // namespace
