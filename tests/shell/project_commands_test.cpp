/*
 * Runs New, Open, Save, Save As and Exit on a main window and checks the files, title, undo state
 * and messages that result. Answers to questions and file dialogs are queued in the fixture before
 * the command that uses them; with nothing queued, a question counts as Cancel and a save dialog
 * as cancelled. The fixture records each question, suggestion and message, so a test can also
 * prove that none was raised. Project files here are plain text, a "project" line and then one
 * event name per line. The last tests cover the settings kept between two windows and the rules
 * for splitting file names.
 */
#include "tests/shell/shell_fixture.h"
#include "tests/support/main_window_entries.h"

#include "shell/exit_dialog.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows one project through its first save, a save in place and New, using the number of
// recorded suggestions to tell whether a dialog was opened.
TEST(ProjectCommands, SaveAsThenSaveInPlaceAndNewInThatFolder) {
    SHELL_FIXTURE f;
    f.add_event("pay");
    f.file_dialogs.save_answers.push_back(f.path("shop.kvx"));
    f.window->save();  // never saved: asks for a name
    EXPECT_EQ(f.file_text("shop.kvx"), "project\npay\n");
    EXPECT_TRUE(f.window->already_saved());
    EXPECT_FALSE(f.window->modified);

    f.add_event("ship");
    f.window->save();  // in place, no question
    // The count is still 1 from the first save, so the second one opened no dialog.
    EXPECT_EQ(f.file_dialogs.save_suggestions.size(), 1u);
    EXPECT_EQ(f.file_text("shop.kvx"), "project\npay\nship\n");
    // Two events were added, each as one command, so the saved state lies after step 2 of the
    // history.
    EXPECT_EQ(f.window->history->saved_position, 2);

    f.window->new_project();  // unmodified: no question
    EXPECT_TRUE(f.questions.empty());
    // The new project takes its folder from the project just left.
    EXPECT_EQ(f.window->project_name(), f.path("NewProject.kvx"));
    EXPECT_TRUE(f.events().isEmpty());
    EXPECT_FALSE(main_entry(f.window, "undo_action")->isEnabled());
}

TEST(ProjectCommands, FailedSaveIsNotCountedAsSaved) {
    SHELL_FIXTURE f;
    f.write_project("shop.kvx", {"pay"});
    f.window->open_project(f.path("shop.kvx"));
    f.add_event("ship");
    // Set only after the project has been opened and changed, so that just the writes below fail.
    f.files.fail_writes = true;

    f.window->save();
    EXPECT_TRUE(f.window->modified);
    EXPECT_EQ(f.title(), "shop* - Main View - TORVALE");
    ASSERT_EQ(f.messages.shown.size(), 1u);
    // Messages are recorded as the title, a bar and the text.
    EXPECT_EQ(f.messages.shown[0], "Error|" + f.path("shop.kvx") + " cannot be opened in write mode");

    // Save As to a failing name keeps the project bound to its own file.
    f.file_dialogs.save_answers.push_back(f.path("other.kvx"));
    // The chosen name must be dropped when its write fails. Otherwise the next Save would go to
    // other.kvx instead of the file the project came from.
    f.window->save_as();
    EXPECT_EQ(f.window->project_name(), f.path("shop.kvx"));
    EXPECT_TRUE(f.window->modified);
    EXPECT_EQ(f.file_text("shop.kvx"), "project\npay\n");
}

TEST(ProjectCommands, OpenReadsIntoAFreshProjectAndCannotBeUndone) {
    FAKE_VIEWS* views = nullptr;
    // The helper stores the fake views' address in the pointer while the fixture is built, so the
    // pointer has to be declared first.
    SHELL_FIXTURE f(plug_fake_views(&views));
    f.write_project("shop.kvx", {"pay", "ship"});
    f.window->open_project(f.path("shop.kvx"));
    EXPECT_EQ(f.events(), QStringList({"pay", "ship"}));
    EXPECT_EQ(f.title(), "shop - Main View - TORVALE");
    EXPECT_TRUE(f.window->already_saved());
    EXPECT_FALSE(f.window->modified);
    EXPECT_FALSE(main_entry(f.window, "undo_action")->isEnabled());
    // The text names no command: the events read from the file did not enter the history, so there
    // is nothing to undo.
    EXPECT_EQ(main_entry(f.window, "undo_action")->text(), "Undo\tCtrl+Z");
    EXPECT_EQ(views->shown.back(), f.window->project()->database());
    // One Open of two events counts as a single read for the views.
    EXPECT_EQ(views->reads, 1);
    EXPECT_FALSE(f.window->is_locked());
    // A refusal while reading is the reader's to report, not one dialog each.
    f.write_project("twice.kvx", {"pay", "pay"});
    f.window->open_project(f.path("twice.kvx"));
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(ProjectCommands, FailedOpenLeavesThePreviousProjectOpenAndBound) {
    FAKE_VIEWS* views = nullptr;
    SHELL_FIXTURE f(plug_fake_views(&views));
    f.write_project("shop.kvx", {"pay"});
    f.window->open_project(f.path("shop.kvx"));
    f.add_event("ship");
    // Kept to compare addresses later: after the failed Open the very same database must be shown,
    // not an equal one read again.
    TORVALE_DATABASE* shop = f.window->project()->database();
    // "refund" comes before the entry that makes reading fail, so a reader working directly on the
    // open project would leave it among the events.
    f.write_project("bad.kvx", {"refund", "broken"});

    f.window->open_project(f.path("bad.kvx"));
    EXPECT_EQ(f.window->project()->database(), shop);
    EXPECT_EQ(f.events(), QStringList({"pay", "ship"}));
    EXPECT_EQ(f.window->project_name(), f.path("shop.kvx"));
    EXPECT_TRUE(f.window->modified);
    EXPECT_EQ(f.title(), "shop* - Main View - TORVALE");
    EXPECT_TRUE(main_entry(f.window, "undo_action")->isEnabled());
    // The history survives too, as the entry still names the last command made before the failed
    // Open.
    EXPECT_EQ(main_entry(f.window, "undo_action")->text(), "Undo Add EVENT ship\tCtrl+Z");
    EXPECT_EQ(views->shown.back(), shop);
    EXPECT_EQ(f.messages.shown.back(), "Error|Invalid XML!\nImport of the model aborted.\n");
    // The handler works on the project shown: undo takes back its last step.
    f.window->undo_command();
    EXPECT_EQ(f.events(), QStringList({"pay"}));
    // The one undo leads back to the state that was read from the file, which counts as
    // unmodified.
    EXPECT_FALSE(f.window->modified);
}

TEST(ProjectCommands, OpenOfNamesThatAreNoProjectFile) {
    SHELL_FIXTURE f;
    // A name that does not exist: an empty project of that name, saved by
    // name only when it was chosen in the open dialog.
    f.window->open_project(f.path("later.kvx"));
    EXPECT_EQ(f.title(), "later - Main View - TORVALE");
    EXPECT_FALSE(f.window->already_saved());
    f.file_dialogs.open_answers.push_back(f.path("chosen.kvx"));
    f.window->open_project_dialog();
    // A missing file leaves the project unsaved when opened by name, as above, but counts as saved
    // when the same kind of name comes from the dialog. Save then writes to it without asking.
    EXPECT_TRUE(f.window->already_saved());

    // Another extension: nothing is read, and Save asks for a project name.
    f.write_project("notes.xml", {"pay"});
    f.window->open_project(f.path("notes.xml"));
    EXPECT_TRUE(f.events().isEmpty());
    EXPECT_EQ(f.title(), "notes - Main View - TORVALE");
    f.window->save();
    // Suggestions are recorded as name, bar and folder, and the name is offered without ".xml". No
    // answer is queued, so the dialog is cancelled and notes.xml keeps its text.
    EXPECT_EQ(f.file_dialogs.save_suggestions, std::vector<QString>({"notes|" + f.work()}));
    EXPECT_EQ(f.file_text("notes.xml"), "project\npay\n");
}

// A folder or a file that cannot be read is reported; the project shown
// stays. Only a name that names nothing starts a new project.
TEST(ProjectCommands, OpenOfAFolderOrAnUnreadableFileIsReported) {
    SHELL_FIXTURE f;
    f.write_project("shop.kvx", {"pay"});
    f.window->open_project(f.path("shop.kvx"));
    ASSERT_TRUE(QDir(f.work()).mkdir("folder.kvx"));
    // A pipe exists but is no regular file. A plain open for reading would wait until some process
    // opens it for writing, so the test would hang if the window tried that.
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("pipe.kvx")).constData(), 0600), 0);
    f.write_project("locked.kvx", {"secret"});
    // Only the right to write is left, so the file exists but an ordinary user cannot read it.
    QFile(f.path("locked.kvx")).setPermissions(QFileDevice::WriteOwner);
    struct CASE {
        const char* name;
        const char* message;
    };
    std::vector<CASE> cases = {{"folder.kvx", " is a folder, not a project file."},
                               {"pipe.kvx", " cannot be opened in read mode!"}};
    // The owner of every right reads any file.
    if (::geteuid() != 0) cases.push_back({"locked.kvx", " cannot be opened in read mode!"});
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        f.window->open_project(f.path(c.name));
        // Messages pile up over the loop, so the last one belongs to this case. Each round starts
        // from the same open project, because the refusal before it changed nothing.
        EXPECT_EQ(f.messages.shown.back(), "Error|" + f.path(c.name) + c.message);
        EXPECT_EQ(f.window->project_name(), f.path("shop.kvx"));
        EXPECT_EQ(f.events(), QStringList({"pay"}));
    }
}

TEST(ProjectCommands, QuestionAboutChangesOnNewAndOpen) {
    SHELL_FIXTURE f;
    f.add_event("pay");
    // Cancel: nothing happens.
    f.window->new_project();
    // No answer was queued, which counts as Cancel, but the question itself was recorded under the
    // default project name.
    EXPECT_EQ(f.questions, std::vector<QString>({"NewProject.kvx"}));
    EXPECT_EQ(f.events(), QStringList({"pay"}));
    // Yes on a never-saved project: Save As, and cancelling it keeps everything.
    f.answers = {"Yes"};
    f.window->new_project();
    // "Yes" led to Save As, where no name was queued. That cancelled dialog also stops New, so the
    // event and the modified state remain.
    EXPECT_EQ(f.file_dialogs.save_suggestions.size(), 1u);
    EXPECT_EQ(f.events(), QStringList({"pay"}));
    EXPECT_TRUE(f.window->modified);
    // Open answered "No", open dialog cancelled: the changes are gone.
    f.answers = {"No"};
    f.window->open_project_dialog();
    EXPECT_EQ(f.file_dialogs.opens, 1);
    // "No" drops the changes before the open dialog appears, so cancelling that dialog does not
    // bring them back; an empty, unsaved project remains.
    EXPECT_TRUE(f.events().isEmpty());
    EXPECT_FALSE(f.window->modified);
    EXPECT_FALSE(f.window->already_saved());
    // Open answered "Cancel": no open dialog.
    f.add_event("ship");
    f.window->open_project_dialog();
    // The count stays at 1 from the step before, so "Cancel" ended the command ahead of the
    // dialog.
    EXPECT_EQ(f.file_dialogs.opens, 1);
    // Yes saving in place, then New in the saved folder.
    f.file_dialogs.save_answers.push_back(f.path("shop.kvx"));
    f.window->save_as();
    f.add_event("bill");
    f.answers = {"Yes"};
    f.window->new_project();
    // "pay" is missing because it was dropped by the "No" above. "bill" was added after Save As,
    // so its presence shows that "Yes" saved again before New.
    EXPECT_EQ(f.file_text("shop.kvx"), "project\nship\nbill\n");
    EXPECT_EQ(f.window->project_name(), f.path("NewProject.kvx"));
}

TEST(ProjectCommands, ExitWritesSettingsAndAsksEachWay) {
    // Each row gives the answer, whether the window closes and whether shop.kvx gets written. Only
    // "Yes" does both; "No" closes without saving, and "Cancel" does neither.
    const struct {
        const char* answer;
        bool quits;
        bool saved;
    } cases[] = {{"No", true, false}, {"Yes", true, true}, {"Cancel", false, false}, {"", false, false}};
    for (const auto& c : cases) {
        SHELL_FIXTURE f;
        f.file_dialogs.save_answers.push_back(f.path("shop.kvx"));
        // The window must be visible at the start, or the check that it was hidden would pass
        // without Exit having done anything.
        f.window->show();
        f.add_event("pay");
        f.answers = {QString::fromLatin1(c.answer)};
        f.window->close();  // the close box does what Exit does
        // Settings are written once in every row, even when the exit is cancelled.
        EXPECT_EQ(f.settings.writes, 1) << c.answer;
        EXPECT_TRUE(QFileInfo::exists(MAIN_W::settings_file_name())) << c.answer;
        EXPECT_EQ(f.window->isVisible(), !c.quits) << c.answer;
        EXPECT_EQ(QFileInfo::exists(f.path("shop.kvx")), c.saved) << c.answer;
    }
    // Unmodified: no question.
    SHELL_FIXTURE f;
    f.window->show();
    f.window->exit();
    EXPECT_TRUE(f.questions.empty());
    EXPECT_FALSE(f.window->isVisible());
}

TEST(ProjectCommands, SettingsReadAtStart) {
    SHELL_FIXTURE first;
    EXPECT_TRUE(first.window->first_time());
    EXPECT_EQ(first.settings.reads, 0);
    // Exit writes the settings file, which is what makes the next window not a first start.
    first.window->exit();
    // The settings folder is the fixture's own; a second window there finds the file.
    auto second = std::make_unique<MAIN_W>(first.window->shell_services());
    second->initialize();
    EXPECT_FALSE(second->first_time());
    // The second window shares the first one's services, so its read is counted in the first
    // fixture. That fixture has to live as long as the second window.
    EXPECT_EQ(first.settings.reads, 1);
}

TEST(ProjectCommands, FileNameRules) {
    // The extension starts at the last dot of the file name, and dots in folders do not count:
    // "j.smith/m/shop.kvx" gives "shop" and ".kvx", while "shop.v2.kvx" keeps "shop.v2". A bare
    // name has an empty folder.
    const struct {
        const char* path;
        const char *file, *folder, *without, *extension, *base;
    } cases[] = {
        {"/m/shop.kvx", "shop.kvx", "/m", "shop", ".kvx", "shop"},
        {"/home/j.smith/m/shop.kvx", "shop.kvx", "/home/j.smith/m", "shop", ".kvx", "shop"},
        {"j.smith/m/shop.kvx", "shop.kvx", "j.smith/m", "shop", ".kvx", "shop"},
        {"/my.models/shop.v2.kvx", "shop.v2.kvx", "/my.models", "shop.v2", ".kvx", "shop.v2"},
        {"/m/shop", "shop", "/m", "shop", "", "shop"},
        {"shop.kvx", "shop.kvx", "", "shop", ".kvx", "shop"},
    };
    for (const auto& c : cases) {
        const QString p = QString::fromLatin1(c.path);
        EXPECT_EQ(PROJECT_NAMES::file_name(p), c.file) << c.path;
        EXPECT_EQ(PROJECT_NAMES::directory(p), c.folder) << c.path;
        EXPECT_EQ(PROJECT_NAMES::name_without_extension(p), c.without) << c.path;
        EXPECT_EQ(PROJECT_NAMES::file_extension(p), c.extension) << c.path;
        EXPECT_EQ(PROJECT_NAMES::base_name(p), c.base) << c.path;
    }
    // The extension is added unless the name already ends in it, whatever the case: "Model.KVX"
    // stays as it is, but "model.kvx.old" becomes "model.kvx.old.kvx". A folder named "a.kvx" does
    // not count as an ending.
    const struct {
        const char *name, *expected;
    } extensions[] = {
        {"/f/model", "/f/model.kvx"},
        {"/f/model.kvx", "/f/model.kvx"},
        {"/f/model.kvx.old", "/f/model.kvx.old.kvx"},
        {"/f/Model.KVX", "/f/Model.KVX"},
        {"/a.kvx/m", "/a.kvx/m.kvx"},
        {"/a.kvx/m.kvx", "/a.kvx/m.kvx"},
    };
    for (const auto& e : extensions)
        EXPECT_EQ(PROJECT_NAMES::with_extension(QString::fromLatin1(e.name), ".kvx"), e.expected) << e.name;
}

}  // namespace

#include "shell/shell_reporter.h"

TEST(ProjectCommands, SettingsFileKeepsTheFiltersBetweenRuns) {
    // Declared before the fixture because the services keep its address; locals are destroyed in
    // reverse order, so it outlives both windows.
    CONFIG_SETTINGS_FILE config;
    SHELL_FIXTURE first([&](SHELL_SERVICES& s) { s.settings_file = &config; });
    EXPECT_TRUE(first.window->first_time());
    // Assigns through the returned reference, so the window's own filter list changes before Exit
    // writes it.
    first.window->preferences_filters().sort_filters() = QStringList({"tmp_", "x"});
    first.window->exit();
    ASSERT_TRUE(QFileInfo::exists(MAIN_W::settings_file_name()));
    auto second = std::make_unique<MAIN_W>(first.window->shell_services());
    second->initialize();
    EXPECT_FALSE(second->first_time());
    // The second window was given no filters, so these can only have come from the file written by
    // the first.
    EXPECT_EQ(second->preferences_filters().sort_filters(), QStringList({"tmp_", "x"}));
    EXPECT_TRUE(first.messages.shown.empty());
}
