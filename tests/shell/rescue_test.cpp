/*
 * Checks what is left after an exception escapes an event handler: a backup project, a report in
 * the trace file, one message and a request to end the process. The fixture swaps
 * APPLICATION::ending for a recorder, so a rescue returns to the test and its results can be read.
 * fail_in_event_handler sends a key press to a throwing widget through
 * APPLICATION::deliver_guarded, with whatever main window the holder has at that moment. The last
 * test uses the holder alone and checks that it keeps one window until release.
 */
#include "shell/application.h"
#include "shell/failure_rescue.h"
#include "shell/windows.h"
#include "tests/shell/shell_fixture.h"

#include <QFileInfo>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A widget whose key handler fails.
class FAILING_WIDGET : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("lost a figure"); }
};

// Runs the rescue in place of ending the process, with the main window of
// the holder made on the fixture's fakes.
struct RESCUE_FIXTURE : SHELL_FIXTURE {
    std::vector<int> endings;
    // Read while members are initialised, before the constructor body replaces the hook. The hook
    // is static, so without the restore in the destructor later tests would call a lambda whose
    // fixture is gone.
    std::function<void(int)> previous_ending = APPLICATION::ending;
    WINDOWS windows;
    MAIN_W* held = nullptr;
    explicit RESCUE_FIXTURE(bool with_window = true) {
        APPLICATION::ending = [this](int status) { endings.push_back(status); };
        // The held window is a second MAIN_W beside the base fixture's own, and it takes over that
        // window's services, so its messages and files land in the same fakes.
        windows.install(window->shell_services());
        if (with_window) held = windows.main_window();
    }
    ~RESCUE_FIXTURE() {
        // Must happen here: the base destructor runs after this body and takes down the folder and
        // the fakes that the held window still uses.
        windows.release();
        APPLICATION::ending = previous_ending;
    }
    // A failure raised while an event is handled, as the root sees it.
    void fail_in_event_handler() {
        FAILING_WIDGET widget;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // Straight to the handler: the toolkit's own dispatch code is not
        // built to be unwound through, and the process ends after a rescue.
        QObject& receiver = widget;
        APPLICATION::deliver_guarded([&] { return receiver.event(&press); }, &widget, &press,
                                     windows.existing_main_window());
    }
    int trace_reports() const {
        QFile trace(FAILURE_RESCUE::trace_file_name());
        if (!trace.open(QIODevice::ReadOnly)) return 0;
        return QString::fromUtf8(trace.readAll()).count(QStringLiteral("---- "));
    }
};

}  // namespace

TEST(Rescue, FailureInAnEventHandlerLeavesABackupBesideTheUsersFiles) {
    RESCUE_FIXTURE f;
    f.write_project("shop.kvx", {"pay"});
    f.held->open_project(f.path("shop.kvx"));
    // Makes the model differ from shop.kvx, so the backup can be told from a copy of the file: pay
    // and ship against pay alone.
    f.held->main_evh()->create_evh->add_event(0, "ship", true);
    f.write_project("save.kvx", {"mine"});  // the user's own project of that name

    f.fail_in_event_handler();

    EXPECT_EQ(f.endings, std::vector<int>({APPLICATION::failure_status}));
    // save.kvx is already taken, so the backup moves on to save-1.kvx. The next two checks prove
    // that neither the occupied name nor the opened project was written over.
    EXPECT_EQ(f.file_text("save-1.kvx"), "project\npay\nship\n");
    EXPECT_EQ(f.file_text("save.kvx"), "project\nmine\n");
    EXPECT_EQ(f.file_text("shop.kvx"), "project\npay\n");
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0], "(default)|A runtime error has occured!\nA backup of the project is stored in:\n" +
                                       f.path("save-1.kvx") +
                                       "\n\nPlease attach the file 'exception_trace.log' in a bug report!");
    EXPECT_EQ(f.held->windowTitle(), "save-1 - Main View - TORVALE");
    EXPECT_EQ(f.trace_reports(), 1);
    QFile trace(FAILURE_RESCUE::trace_file_name());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(trace.readAll());
    EXPECT_TRUE(text.contains("failure: std::runtime_error: lost a figure")) << text.toStdString();
    // 6 is the numeric value of QEvent::KeyPress, the type of the event built in
    // fail_in_event_handler.
    EXPECT_TRUE(text.contains("while: event 6 for ")) << text.toStdString();
}

TEST(Rescue, FailedBackupIsSaidPlainly) {
    RESCUE_FIXTURE f(false);
    f.add_event("pay");
    // The fake writer refuses before it opens anything, hence the empty result and the absent
    // save.kvx below.
    f.files.fail_writes = true;
    const QString backup = FAILURE_RESCUE::rescue(f.window.get(), "failure", QString());
    EXPECT_TRUE(backup.isEmpty());
    ASSERT_EQ(f.messages.shown.size(), 2u);  // the writer's message, then the rescue's
    EXPECT_EQ(f.messages.shown[1],
              "(default)|A runtime error has occured!\nThe backup of the project could not be stored in:\n" +
                  f.path("save.kvx") + "\n\nPlease attach the file 'exception_trace.log' in a bug report!");
    EXPECT_FALSE(QFileInfo::exists(f.path("save.kvx")));
}

TEST(Rescue, WithoutAMainWindowOnlyTheReportIsAppended) {
    RESCUE_FIXTURE f(false);
    f.fail_in_event_handler();
    f.fail_in_event_handler();
    EXPECT_EQ(f.endings, std::vector<int>({APPLICATION::failure_status, APPLICATION::failure_status}));
    EXPECT_EQ(f.trace_reports(), 2);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(f.path("save.kvx")));
}

TEST(Windows, OneMainWindowForTheRun) {
    SHELL_FIXTURE f;
    MAIN_W* seen_during_construction = nullptr;
    SHELL_SERVICES s = f.window->shell_services();
    WINDOWS windows;
    // Called while the main window is still being built, and it asks the holder for that window
    // again. The holder must hand out the unfinished window here; building another would give a
    // different pointer or recurse.
    s.make_views = [&](const MAIN_VIEW_PARTS&) {
        seen_during_construction = windows.main_window();
        return std::unique_ptr<SUB_VIEW_PORT>();
    };
    windows.install(s);
    MAIN_W* w = windows.main_window();
    EXPECT_EQ(seen_during_construction, w);
    EXPECT_EQ(windows.main_window(), w);
    EXPECT_EQ(windows.existing_main_window(), w);
    SUB_VIEW_PORT* views = windows.main_sub_view();
    DIAGRAM_PAGE* edg = windows.main_edg_w();
    w->new_project();
    EXPECT_EQ(windows.main_window(), w);
    EXPECT_EQ(windows.main_sub_view(), views);
    EXPECT_EQ(windows.main_edg_w(), edg);
    windows.release();
    EXPECT_EQ(windows.existing_main_window(), nullptr);
    // Another holder has a window of its own.
    WINDOWS other;
    EXPECT_EQ(other.existing_main_window(), nullptr);
}
