/*
 * Checks the main window's status bar, both directly and through the main event handler. The first
 * two tests drive the bar itself: busy shows the indicator and creates a timer, ticks move the
 * bar, and idle removes the timer again. The nested test goes through f.evh(), where the window
 * stays locked until the outermost phase ends. The last test follows the status text across a
 * change of notebook page.
 */
#include "tests/shell/shell_fixture.h"
#include "tests/support/main_window_entries.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(StatusBar, BusyAndIdleStates) {
    for (bool verbose : {false, true}) {
        SHELL_FIXTURE f;
        f.window->options->set_option_verbose_progress(verbose);
        // A child widget reports isVisible() only once its window is shown, so without this the
        // checks for true after set_busy would fail.
        f.window->show();
        STATUS_BAR* bar = f.window->status_bar();
        EXPECT_FALSE(bar->progress_bar->isVisible());
        EXPECT_FALSE(bar->progress_label->isVisible());
        EXPECT_EQ(bar->timer, nullptr);

        bar->set_busy();
        EXPECT_TRUE(bar->progress_bar->isVisible());
        EXPECT_EQ(bar->progress_label->isVisible(), verbose);
        EXPECT_EQ(bar->progress_label->text(), "(busy)");
        ASSERT_NE(bar->timer, nullptr);
        EXPECT_EQ(bar->timer->interval(), 250);
        // The text is stored in both modes but reaches the label, in parentheses, only in verbose
        // mode; otherwise the label keeps "(busy)".
        bar->set_progress_text("Building tree nodes");
        EXPECT_EQ(bar->progress_text, "Building tree nodes");
        EXPECT_EQ(bar->progress_label->text(), verbose ? "(Building tree nodes)" : "(busy)");

        bar->set_idle();
        EXPECT_FALSE(bar->progress_bar->isVisible());
        EXPECT_FALSE(bar->progress_label->isVisible());
        EXPECT_EQ(bar->progress_label->text(), "(idle)");
        EXPECT_EQ(bar->progress_bar->value(), bar->progress_bar->minimum());
        EXPECT_EQ(bar->timer, nullptr);
    }
}

// With a step of 5 the 20th tick reaches 100, and the 21st reads 5, not 105 or 0. on_tick is
// called by hand, so the 250 ms interval plays no part.
TEST(StatusBar, TicksSweepTheRangeAndStartAgain) {
    SHELL_FIXTURE f;
    STATUS_BAR* bar = f.window->status_bar();
    EXPECT_EQ(bar->step(), 5);
    bar->set_busy();
    std::vector<int> values;
    for (int i = 0; i < 22; ++i) {
        bar->on_tick();
        values.push_back(bar->progress_bar->value());
    }
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[19], 100);
    EXPECT_EQ(values[20], 5);
    EXPECT_EQ(values[21], 10);
    bar->set_idle();
}

TEST(StatusBar, NestedBusyPhasesEndWithTheOutermost) {
    FAKE_VIEWS* views = nullptr;
    SHELL_FIXTURE f(plug_fake_views(&views));
    f.window->show();
    f.evh()->set_busy();
    f.evh()->set_busy();
    // Kept only for comparison: the same pointer after the inner end shows that the indicator was
    // not restarted.
    QTimer* timer = f.window->status_bar()->timer;
    f.evh()->set_not_busy();
    // Still inside the outer phase: locked, the same indicator running.
    EXPECT_TRUE(f.window->is_locked());
    EXPECT_EQ(f.window->status_bar()->timer, timer);
    EXPECT_FALSE(main_menu(f.window, "file_menu")->menuAction()->isEnabled());
    EXPECT_FALSE(main_menu(f.window, "help_menu")->menuAction()->isEnabled());
    EXPECT_EQ(f.window->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(views->edg.busy, 2);
    f.evh()->set_not_busy();
    EXPECT_FALSE(f.window->is_locked());
    EXPECT_TRUE(main_menu(f.window, "file_menu")->menuAction()->isEnabled());
    EXPECT_EQ(f.window->status_bar()->timer, nullptr);
    EXPECT_EQ(f.window->cursor().shape(), Qt::ArrowCursor);
    // An idle without a busy phase changes nothing.
    f.evh()->set_not_busy();
    EXPECT_FALSE(f.window->is_locked());
    EXPECT_EQ(f.window->status_bar()->progress_text, "idle");
}

TEST(StatusBar, StatusTextAndPageChange) {
    SHELL_FIXTURE f;
    f.window->set_status_text("Processing settings");
    EXPECT_EQ(f.window->status_bar()->status_label->text(), " Processing settings");
    // Changing the page clears the status text and checks the view entry of the new page.
    f.window->notebook()->setCurrentIndex(1);
    EXPECT_EQ(f.window->status_bar()->status_text, "");
    EXPECT_TRUE(main_entry(f.window, "view_oet_entry")->isChecked());
}

}  // namespace
