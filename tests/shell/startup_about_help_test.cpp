// The start-up screen, the about box and the help command.
#include "shell/about_dialog.h"
#include "shell/application.h"
#include "shell/help_command.h"
#include "shell/startup_screen.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/modal_answers.h"
#include "tests/support/main_window_entries.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The installation's pictures and manual, for every test of the program
// whatever runs first.
const bool home_named = [] {
    // Runs while the globals of this file are initialised, ahead of main and so ahead of the
    // tests; the constant is there to give the code an initialiser to run in. A value already in
    // the environment is kept.
    if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_TEST_HOME);
    return true;
}();

TEST(StartupScreen, TextsAndFirstRunChecksBothBoxes) {
    SHELL_FIXTURE f;
    // Both stored preferences are off, so the ticked boxes in the first case below can come from
    // first_run alone.
    f.window->options->set_option_startscreen_startup(false);
    f.window->options->set_option_start_maximised(false);
    ASSERT_TRUE(f.window->first_time());
    // The first two values go to the constructor, the last two are the expected boxes. A first run
    // ticks both although maximised is false; otherwise the second box follows the maximised
    // argument, as the third case shows with the stored option still off.
    for (const auto& [maximised, first_run, show_box, max_box] :
         {std::tuple{false, true, true, true}, std::tuple{false, false, false, false},
          std::tuple{true, false, false, true}}) {
        STARTUP_SCREEN s(f.window.get(), maximised, first_run);
        EXPECT_EQ(s.windowTitle(), "");
        EXPECT_EQ(s.slogan->text(), "TORVALE");
        EXPECT_EQ(s.slogan->font().pixelSize(), 20);
        EXPECT_EQ(s.version->text(), "Version 2.7");
        EXPECT_EQ(s.options->text(), "Options: ");
        EXPECT_EQ(s.preferences->text(), "Preferences: ");
        EXPECT_EQ(s.nieuw_proj->text(), "New Project...");
        EXPECT_EQ(s.open_proj->text(), "Open Project...");
        EXPECT_TRUE(s.nieuw_proj->isChecked());
        EXPECT_EQ(s.preferences_c1->text(), "Show at startup");
        EXPECT_EQ(s.preferences_c2->text(), "Start Maximised");
        EXPECT_EQ(s.preferences_c1->isChecked(), show_box);
        EXPECT_EQ(s.preferences_c2->isChecked(), max_box);
        EXPECT_EQ(s.ok_button->text(), "OK");
        EXPECT_FALSE(s.picture->pixmap().isNull());
        EXPECT_EQ(s.size(), QSize(425, 400));
        // Equal limits mean that the user cannot resize the screen.
        EXPECT_EQ(s.minimumSize(), s.maximumSize());
    }
}

TEST(StartupScreen, NewAndOpenRunAfterTheScreenIsHiddenAndThePreferencesAreStored) {
    for (const bool open : {false, true}) {
        // The fixture needs its callback before the screen can exist, so the callback reads this
        // variable by reference at the time of the question. It is set once the screen is built.
        STARTUP_SCREEN* screen = nullptr;
        // Starts as true so that the check below also fails when the question is not asked at all.
        bool visible_when_asked = true;
        SHELL_FIXTURE f([&](SHELL_SERVICES& s) {
            s.ask_save_changes = [&](QWidget*, const QString&) {
                visible_when_asked = screen && screen->isVisible();
                return QStringLiteral("No");
            };
        });
        f.add_event("pay");  // so New asks about the changes
        STARTUP_SCREEN s(f.window.get(), true, true);
        screen = &s;
        s.show();
        (open ? s.open_proj : s.nieuw_proj)->setChecked(true);
        s.preferences_c1->setChecked(false);
        s.preferences_c2->setChecked(open);
        s.ok_button->click();
        EXPECT_FALSE(s.isVisible());
        EXPECT_FALSE(visible_when_asked);
        EXPECT_EQ(f.file_dialogs.opens, open ? 1 : 0);
        EXPECT_TRUE(f.events().isEmpty());  // the changes were dropped ("No")
        // A new object, so the values come from what the OK button stored and not from the
        // window's own options.
        OPTIONS stored;  // read back from the preference store
        EXPECT_FALSE(stored.option_startscreen_startup().value());
        EXPECT_EQ(stored.option_start_maximised().value(), open);
        EXPECT_FALSE(STARTUP_SCREEN::wanted(f.window.get()) && !f.window->first_time());
    }
}

TEST(StartupScreen, ShownWithoutAProjectArgumentWhenWantedOnly) {
    SHELL_FIXTURE f;
    f.write_project("shop.kvx", {"pay"});
    struct CASE {
        QStringList args;
        bool preference;
        bool first_run;
        bool shown;
    };
    // Each case gives the arguments, the stored preference, the first-run flag and whether the
    // screen should appear. A first run shows it even with the preference off, and a project
    // argument suppresses it even when both are on.
    for (const CASE& c : {CASE{{"torvale"}, false, true, true}, CASE{{"torvale"}, true, false, true},
                          CASE{{"torvale"}, false, false, false}, CASE{{"torvale", "shop.kvx"}, true, true, false}}) {
        f.window->options->set_option_startscreen_startup(c.preference);
        f.window->set_first_time(c.first_run);
        bool shown = false;
        // Set up before the call, because open_first_project does not return while the modal
        // screen is open. In the cases without a screen the answer is still waiting afterwards,
        // and stop_answer drops it so that it cannot act on a later dialog.
        const QPointer<QTimer> pending = answer_next_modal<STARTUP_SCREEN>(
            [&](STARTUP_SCREEN* s) {
                shown = true;
                s->open_proj->setChecked(true);  // cancelled by the fake file dialog
                s->preferences_c1->setChecked(c.preference);
                s->ok_button->click();
            },
            test::hang_ms);
        // The screen is modal: it has come and gone when the call returns.
        APPLICATION::open_first_project(f.window.get(), c.args);
        stop_answer(pending);
        EXPECT_EQ(shown, c.shown) << c.args.join(' ').toStdString();
        if (c.args.size() > 1) {
            // The argument was a bare name; the project ends up with its full path in the working
            // folder that the fixture made current.
            EXPECT_EQ(f.window->project_name(), f.path("shop.kvx"));
        }
    }
}

TEST(AboutBox, TextTitleAndButtons) {
    ABOUT_DIALOG box;
    EXPECT_EQ(box.windowTitle(), "About TORVALE");
    EXPECT_EQ(box.ok_button->text(), "OK");
    // expandedTo takes the larger value in each direction: a size hint of 300 by 220 would give
    // 400 by 220.
    EXPECT_EQ(box.size(), QSize(400, 150).expandedTo(box.minimumSizeHint()));
    EXPECT_FALSE(box.pixmap->pixmap().isNull());
    const QString text = box.message_label->text();
    EXPECT_EQ(text, ABOUT_DIALOG::about_text());
    EXPECT_TRUE(text.startsWith("TORVALE\n\nVersion: 2.7.15\nBuild: 040607\n\nContacts:\n")) << text.toStdString();
    const QStringList lines = text.split('\n');
    // Two contact lines, two credit lines, the maker and its web address.
    ASSERT_EQ(lines.size(), 15) << text.toStdString();
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "Credits:");
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[14], "https://torvale.org/");
    // The whole text fits: the box is 400 wide and as high as it needs.
    EXPECT_GE(box.height(), box.minimumSizeHint().height());
}

TEST(AboutBox, EnterAndEscapeCloseEachNewBox) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ABOUT_DIALOG* seen = nullptr;
        answer_next_modal<ABOUT_DIALOG>(
            [&](ABOUT_DIALOG* d) {
                // Kept to prove that a box appeared. It is compared with null below and not
                // dereferenced, since the box may be gone by then.
                seen = d;
                QTest::keyClick(d, key);
            },
            120000);
        ABOUT_DIALOG::show_about(nullptr);
        EXPECT_NE(seen, nullptr);
    }
}

// Stands in for the desktop's way of opening a URL. The function from fn() holds a pointer to this
// object, so the object must outlive it, and it reads answer at each call, so a test can change
// the outcome between calls.
struct OPENER {
    bool answer = true;
    std::vector<QUrl> asked;
    std::function<bool(const QUrl&)> fn() {
        return [this](const QUrl& url) {
            asked.push_back(url);
            return answer;
        };
    }
};

TEST(Help, OpensTheManualOrWarnsWithTheWebAddress) {
    FAKE_MESSAGES messages;
    const QString warning =
        "warning|Could not launch help program.\nPlease consult the web for more information:\nhttps://torvale.org/";
    // The installation's manual, opened as a file URL.
    OPENER opener;
    const QString manual = QString(TORVALE_TEST_HOME) + "/doc/index.html";
    ASSERT_TRUE(QFileInfo(manual).isFile());
    EXPECT_TRUE(HELP_COMMAND::open_manual(nullptr, manual, opener.fn(), &messages));
    ASSERT_EQ(opener.asked.size(), 1u);
    EXPECT_EQ(opener.asked[0], QUrl::fromLocalFile(manual));
    EXPECT_TRUE(messages.shown.empty());
    // The desktop cannot open it.
    opener.answer = false;
    EXPECT_FALSE(HELP_COMMAND::open_manual(nullptr, manual, opener.fn(), &messages));
    EXPECT_EQ(messages.shown, std::vector<QString>({warning}));
    // No manual: the opener is not asked.
    QTemporaryDir empty;
    const QString missing = empty.filePath("doc/index.html");
    EXPECT_FALSE(HELP_COMMAND::open_manual(nullptr, missing, opener.fn(), &messages));
    // Still 2, from the successful call and the refused one: a missing manual leads straight to
    // the warning.
    EXPECT_EQ(opener.asked.size(), 2u);
    EXPECT_EQ(messages.shown, std::vector<QString>({warning, warning}));
    // A folder with a blank in its name goes to the opener as one path.
    QDir(empty.path()).mkpath("my docs");
    const QString blank = empty.filePath("my docs/index.html");
    // Creates an empty file, which the temporary QFile closes at the end of the statement. The
    // manual just has to exist, as the opener is a fake.
    QFile(blank).open(QIODevice::WriteOnly);
    opener.answer = true;
    EXPECT_TRUE(HELP_COMMAND::open_manual(nullptr, blank, opener.fn(), &messages));
    // toLocalFile turns the URL back into a path, so a blank that was split off or left encoded
    // would show up here.
    EXPECT_EQ(opener.asked.back().toLocalFile(), blank);
}

TEST(Help, ContentsEntryAndF1OpenTheManual) {
    OPENER opener;
    // opener is declared before the fixture, so it is still there while the window that holds its
    // function is destroyed.
    SHELL_FIXTURE f([&](SHELL_SERVICES& s) { s.open_document = opener.fn(); });
    ASSERT_TRUE(main_entry(f.window, "contents_entry")->isEnabled());
    EXPECT_TRUE(main_entry(f.window, "about_entry")->isEnabled());
    main_entry(f.window, "contents_entry")->trigger();
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get(), test::hang_ms));
    f.window->activateWindow();
    // Qt matches shortcuts against the active window, so the key press has to wait until the
    // window is both exposed and active. The menu entry above needs neither.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get(), test::hang_ms));
    QTest::keyClick(f.window.get(), Qt::Key_F1);
    // One request from the menu entry and one from F1; the checks below require the same manual
    // for both.
    ASSERT_EQ(opener.asked.size(), 2u);
    EXPECT_EQ(opener.asked[0], QUrl::fromLocalFile(HELP_COMMAND::manual_file()));
    EXPECT_EQ(opener.asked[1], opener.asked[0]);
    EXPECT_TRUE(f.messages.shown.empty());
}

}  // namespace
