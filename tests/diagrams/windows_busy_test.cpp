/*
 * Checks how a diagram window goes busy and idle again: pointer, tool bar, event blocking and
 * drawing must change together and come back together. The area's counters show whether a redraw
 * or a drawing took place in between. Busy is a state, not a count, so one set_idle ends any
 * number of set_busy calls.
 */
#include "diagrams/draw_w.h"
#include "diagrams/edg_tb.h"
#include "tests/diagrams/draw_area_support.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A diagram window over the test area with an EDG tool bar.
class TEST_W : public DRAW_W {
public:
    // make() is called here and not left to the base constructor, because build_widgets is
    // virtual: while DRAW_W is being constructed, the override below could not be reached.
    TEST_W() : DRAW_W(nullptr, nullptr) { make(); }
    TEST_DA* area = nullptr;
    EDG_TB* bar = nullptr;
    DRAW_AREA* da() const override { return area; }
    DA_TB* tb() const override { return bar; }

protected:
    void build_widgets() override {
        // The area comes first because the tool bar is built on it.
        area = new TEST_DA(form, main_evh);
        bar = new EDG_TB(area, main_evh, form);
    }
};

TEST(WindowsBusy, BusyTwiceIdleOnceRestoresPointerToolBarAndDrawing) {
    TEST_W w;
    QTest::mouseClick(w.bar->comment_b, Qt::LeftButton);
    const QImage comment_pointer = w.area->cursor().pixmap().toImage();
    ASSERT_EQ(w.area->cursor().shape(), Qt::BitmapCursor);

    w.set_busy();
    w.set_busy();
    EXPECT_EQ(w.area->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(w.bar->isEnabled());
    EXPECT_TRUE(w.area->drawing_disabled);
    EXPECT_TRUE(w.area->events_blocked());
    const int draws = w.area->draws;
    const int redraws = w.area->layouts;
    w.area->redraw();
    (void)w.area->pixmap();
    EXPECT_EQ(w.area->layouts, redraws) << "no redraw while busy";
    EXPECT_EQ(w.area->draws, draws) << "no drawing while busy";
    w.area->on_pointer_press(1, 1, 1);  // the tool still works when called directly
    // The direct press above may have left entries, so the log is emptied to show only what the
    // blocked click does.
    w.area->tool_log.clear();
    QTest::mouseClick(w.area, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(w.area->tool_log.isEmpty());

    w.set_idle();
    EXPECT_EQ(w.area->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w.area->cursor().pixmap().toImage(), comment_pointer);
    EXPECT_TRUE(w.bar->isEnabled());
    EXPECT_FALSE(w.area->drawing_disabled);
    EXPECT_FALSE(w.area->events_blocked());
    EXPECT_EQ(w.area->layouts, redraws + 1) << "idle redraws once";
    (void)w.area->pixmap();
    EXPECT_EQ(w.area->draws, draws + 1) << "and the picture is drawn once";
}

TEST(WindowsBusy, AlreadyBusyPointerWithNothingSavedRestoresTheStandardPointer) {
    TEST_W w;
    // The wait pointer is set before the window goes busy, so there is no earlier pointer to
    // return to; idle must then give the arrow, not the wait pointer again.
    w.area->setCursor(Qt::WaitCursor);
    w.set_busy();
    w.set_idle();
    EXPECT_EQ(w.area->cursor().shape(), Qt::ArrowCursor);
}

TEST(WindowsBusy, IdleTurnsDrawingOnWhateverItWasBefore) {
    TEST_W w;
    w.area->drawing_disabled = true;
    w.set_busy();
    w.set_idle();
    EXPECT_FALSE(w.area->drawing_disabled);
}

// The item at index 1, the separator, is checked only through the count. The stretch of 1 lets the
// scrolled area take the spare height.
TEST(WindowsBusy, FormStacksToolBarSeparatorAndTheScrolledArea) {
    TEST_W w;
    ASSERT_EQ(w.v_box->count(), 3);
    EXPECT_EQ(w.v_box->itemAt(0)->widget(), w.bar);
    EXPECT_EQ(w.v_box->itemAt(2)->widget(), w.area->scrolled_w);
    EXPECT_EQ(w.v_box->stretch(2), 1);
}

}  // namespace
