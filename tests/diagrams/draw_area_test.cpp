/*
 * Tests the drawing area's zoom arithmetic, pixmap size, image output, input dispatch,
 * confirmation and file names, then the state-machine area built on it. Most tests use an area
 * that is never shown and call its on_... handlers directly, with buttons 1, 2 and 3 for left,
 * middle and right. Where the viewport or real Qt events matter, SHOWN_DA puts the area in an
 * exposed window first. The test tool logs each call it receives, so a comparison of the log
 * checks both the choice of operation and the order.
 */
#include "statemachines/fsm_da.h"
#include "widgets/icon_keeper.h"
#include "model/mm_elements.h"
#include "tests/diagrams/draw_area_support.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_builder.h"
#include "tests/support/deadlines.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An area in a window that is really on screen, for tests that need a viewport size or Qt's own
// event delivery. owned must be declared before da, whose initializer reads it.
struct SHOWN_DA {
    OWNED_TEST_DA owned;
    TEST_DA* da = owned.da;
    explicit SHOWN_DA(QSize visible = QSize(300, 200)) {
        owned.scroll->resize(visible);
        owned.scroll->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(owned.scroll.get(), test::hang_ms));
        // Drops whatever the tool logged while the window was appearing, so that each test starts
        // with an empty log.
        da->tool_log.clear();
    }
};

// ---- Zoom and coordinates ----------------------------------------------

TEST(DrawAreaZoom, PressPositionAndZoomedPointsFollowTheFactorTruncatingTowardZero) {
    // pixel is where the pointer goes down and stored is the diagram position expected from it,
    // pixel * 100 / zoom. drawn is the pixel expected for diagram_point, point * zoom / 100.
    struct CASE {
        int zoom;
        QPoint pixel;
        QPoint stored;
        QPoint diagram_point;
        QPoint drawn;
    };
    // At zoom 75 the pixel (10, 11) gives 13.3 and 14.6, stored as (13, 14); going back gives 9.75
    // and 10.5, drawn at (9, 10). Truncation in both directions means that a round trip need not
    // return to the same pixel.
    const CASE cases[] = {
        {150, {300, 150}, {200, 100}, {200, 100}, {300, 150}},
        {1, {1, 1}, {100, 100}, {99, 99}, {0, 0}},
        {100, {7, 9}, {7, 9}, {7, 9}, {7, 9}},
        {75, {10, 11}, {13, 14}, {13, 14}, {9, 10}},
        {800, {799, 1}, {99, 0}, {3, 1}, {24, 8}},
    };
    OWNED_TEST_DA owned;
    for (const CASE& c : cases) {
        owned->set_zoom_factor(c.zoom);
        owned->on_pointer_press(c.pixel.x(), c.pixel.y(), 1);
        EXPECT_EQ(owned->last_clicked_coord, c.stored) << "zoom " << c.zoom;
        EXPECT_EQ(owned->pointer_position(), c.stored) << "zoom " << c.zoom;
        EXPECT_EQ(owned->zoomed(c.diagram_point), c.drawn) << "zoom " << c.zoom;
        owned->on_pointer_release(c.pixel.x(), c.pixel.y(), 1);
    }
}

TEST(DrawAreaZoom, FactorStaysWithinItsBounds) {
    struct CASE {
        int start;
        int delta;
        int expected;
    };
    // The factor is held between 1 and 800. Thus 25 - 25 gives 1 and not 0, 1 + 25 gives 26 and
    // not 25, and 790 + 25 stops at 800.
    const CASE cases[] = {
        {25, -25, 1}, {1, 25, 26}, {10, -1000, 1}, {790, 25, 800}, {800, 1, 800}, {100, 25, 125},
    };
    OWNED_TEST_DA owned;
    for (const CASE& c : cases) {
        owned->set_zoom_factor(c.start);
        owned->add_to_zoom(c.delta);
        EXPECT_EQ(owned->zoom_factor, c.expected) << c.start << " + " << c.delta;
    }
    // Setting the factor directly obeys the same bounds as stepping it.
    owned->set_zoom_factor(0);
    EXPECT_EQ(owned->zoom_factor, 1);
    owned->set_zoom_factor(1'000'000);
    EXPECT_EQ(owned->zoom_factor, DRAW_AREA::max_zoom_factor);
}

// ---- The pixmap's size --------------------------------------------------

TEST(DrawAreaPixmap, EmptyDiagramIsItsMarginUntilTheScrollAreaIsSized) {
    // An empty extent still has the margin of 50 units on each axis, hence 50 by 50 at zoom 100.
    OWNED_TEST_DA owned;
    owned->redraw();
    EXPECT_EQ(owned->pixmap().size(), QSize(50, 50));
    EXPECT_EQ(owned->size(), QSize(50, 50));
}

TEST(DrawAreaPixmap, FollowsTheZoomedContentUpAndDownAgain) {
    SHOWN_DA shown;
    TEST_DA* da = shown.da;
    // Read before the first redraw, while the diagram is empty and needs no scroll bars.
    const QSize visible = shown.owned.scroll->viewport()->size();
    da->extent = QSize(400, 100);
    da->redraw();
    // The width comes from the content, 400 + 50, but the height from the viewport, because the
    // content needs only 100 + 50. Each axis takes the larger of the two.
    EXPECT_EQ(da->pixmap().size(), QSize(450, visible.height()));

    da->set_zoom_factor(400);
    da->redraw();
    // Four times 450 by 150, now larger than the viewport on both axes.
    EXPECT_EQ(da->pixmap().size(), QSize(1800, 600));
    EXPECT_EQ(da->size(), da->pixmap().size());

    da->set_zoom_factor(100);
    da->redraw();
    EXPECT_EQ(da->pixmap().size(), QSize(450, visible.height()));

    da->set_zoom_factor(25);
    da->redraw();
    // At zoom 25 the content is only about 112 by 37 pixels, so the viewport decides both sides.
    EXPECT_EQ(da->pixmap().size(), visible) << "never smaller than the visible part";
}

TEST(DrawAreaPixmap, FollowsTheVisibleSizeWhenTheWindowShrinks) {
    SHOWN_DA shown(QSize(600, 500));
    TEST_DA* da = shown.da;
    const QSize large = shown.owned.scroll->viewport()->size();
    EXPECT_EQ(da->pixmap().size(), large);
    shown.owned.scroll->resize(200, 150);
    // Lets pending resize and layout events arrive before the new viewport size is read.
    QCoreApplication::processEvents();
    const QSize small = shown.owned.scroll->viewport()->size();
    ASSERT_LT(small.width(), large.width());
    EXPECT_EQ(da->pixmap().size(), small);
}

// With a content size of -10 the visible size of 120 by 80 must win. Redrawing three times would
// reveal a size that creeps from one redraw to the next.
TEST(DrawAreaPixmap, BrokenNegativeContentNeitherGrowsNorBreaksTheSize) {
    OWNED_TEST_DA owned;
    owned->negative_content = true;
    owned->on_resize(120, 80);
    for (int i = 0; i < 3; ++i) owned->redraw();
    EXPECT_EQ(owned->pixmap().size(), QSize(120, 80));
}

TEST(DrawAreaPixmap, HugeDiagramAtTheLargestZoomIsCapped) {
    OWNED_TEST_DA owned;
    // The factor is first cut to 800, so each side would need (50000 + 50) * 8 = 400400 pixels.
    // Both the side limit and the limit on the total number of pixels must hold.
    owned->extent = QSize(50'000, 50'000);
    owned->set_zoom_factor(100'000);
    owned->fit_to_diagram();
    const QSize s = owned->pixmap().size();
    EXPECT_LE(s.width(), DRAW_AREA::max_pixmap_side);
    EXPECT_LE(s.height(), DRAW_AREA::max_pixmap_side);
    EXPECT_LE(static_cast<long long>(s.width()) * s.height(), DRAW_AREA::max_pixmap_pixels);
    // Guards against meeting the limits by falling back to a tiny pixmap.
    EXPECT_GT(s.width(), 1000);
}

TEST(DrawAreaPixmap, DisabledDrawingChangesNothingNotEvenTheSize) {
    OWNED_TEST_DA owned;
    owned->redraw();
    const int draws = owned->draws;
    owned->extent = QSize(500, 500);
    // The larger extent is set while drawing is off, so an unchanged 50 by 50 shows that redraw
    // left the size alone. Once drawing is on again the same extent gives 550 by 550.
    owned->drawing_disabled = true;
    owned->redraw();
    EXPECT_EQ(owned->draws, draws);
    EXPECT_EQ(owned->pixmap().size(), QSize(50, 50));
    owned->drawing_disabled = false;
    owned->redraw();
    EXPECT_EQ(owned->pixmap().size(), QSize(550, 550));
}

TEST(DrawAreaPixmap, RedrawClearsLaysOutAndDrawsTheZoomedDiagram) {
    OWNED_TEST_DA owned;
    owned->extent = QSize(100, 60);
    owned->set_zoom_factor(50);
    owned->redraw();
    EXPECT_EQ(owned->layouts, 1);
    const QImage image = owned->pixmap().toImage();
    // At zoom 50 the 100 by 60 rectangle covers 50 by 30 pixels of a 75 by 55 pixmap. (25, 15) is
    // its middle, while (60, 15) lies on the pixmap but to the right of the rectangle.
    EXPECT_EQ(image.pixelColor(25, 15), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(60, 15), QColor(Qt::white)) << "outside the zoomed rectangle";
}

// A device that takes the first bytes it is given and no more.
class FULL_DEVICE final : public QIODevice {
public:
    explicit FULL_DEVICE(qint64 room) : room_(room) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports a short count when the request exceeds the remaining room, and 0 once the room is
    // used up. With room 100, a write of 60 bytes takes 60 and a second one takes 40.
    qint64 writeData(const char*, qint64 size) override {
        const qint64 taken = std::min(size, room_);
        room_ -= taken;
        return taken;
    }

private:
    qint64 room_;
};

TEST(DrawAreaPixmap, WrittenImageReadsBackAndAFailedWriteIsReported) {
    OWNED_TEST_DA owned;
    owned->extent = QSize(40, 30);
    owned->redraw();
    QBuffer png;
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    ASSERT_TRUE(owned->write_image(QStringLiteral("PNG"), png));
    // Both sides include the margin: 40 + 50 and 30 + 50.
    EXPECT_EQ(QImage::fromData(png.data(), "PNG").size(), QSize(90, 80));
    QBuffer bmp;
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    ASSERT_TRUE(owned->write_image(QStringLiteral("BMP"), bmp));
    EXPECT_TRUE(bmp.data().startsWith("BM"));
    EXPECT_EQ(QImage::fromData(bmp.data(), "BMP").size(), QSize(90, 80));
    // A device that takes nothing, one that is full after a few bytes, and
    // a format no writer knows.
    QByteArray kept("old");
    // The buffer is open for reading only, so every write to it fails and the old bytes must
    // survive both attempts.
    QBuffer read_only(&kept);
    ASSERT_TRUE(read_only.open(QIODevice::ReadOnly));
    EXPECT_FALSE(owned->write_image(QStringLiteral("PNG"), read_only));
    EXPECT_FALSE(owned->write_image(QStringLiteral("BMP"), read_only));
    EXPECT_EQ(kept, "old");
    FULL_DEVICE full(100);
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    EXPECT_FALSE(owned->write_image(QStringLiteral("PNG"), full));
    // A second device is needed because the PNG attempt has used up room in the first one.
    FULL_DEVICE full_bmp(100);
    ASSERT_TRUE(full_bmp.open(QIODevice::WriteOnly));
    EXPECT_FALSE(owned->write_image(QStringLiteral("BMP"), full_bmp));
    QBuffer unknown;
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    EXPECT_FALSE(owned->write_image(QStringLiteral("NOSUCHFORMAT"), unknown));
}

// ---- Pointer and key events ---------------------------------------------

TEST(DrawAreaEvents, RealMouseAndKeyEventsReachTheToolInOrder) {
    SHOWN_DA shown;
    TEST_DA* da = shown.da;
    // A move with a button held is a drag for that button; the same move with none held is plain
    // motion. Of the key click only the press appears in the log.
    QTest::mousePress(da, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(da, QPoint(20, 15));
    QTest::mouseRelease(da, Qt::LeftButton, {}, QPoint(20, 15));
    QTest::mouseMove(da, QPoint(25, 15));
    QTest::mousePress(da, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseMove(da, QPoint(6, 6));
    QTest::mouseRelease(da, Qt::RightButton, {}, QPoint(6, 6));
    QTest::keyClick(da, Qt::Key_Up);
    EXPECT_EQ(da->tool_log,
              (QStringList{"left_press", "left_drag", "left_release", "motion", "right_press", "right_drag",
                           "right_release", QStringLiteral("key:%1").arg(int(Qt::Key_Up))}));
    EXPECT_EQ(da->last_pointer_button, 3);
    // The coordinate is that of the last press, not of the drag or release at (6, 6).
    EXPECT_EQ(da->last_clicked_coord, QPoint(5, 5));
    EXPECT_FALSE(da->pointer_button_down);
}

TEST(DrawAreaEvents, DoubleClicksGoToTheDoublePressOperations) {
    OWNED_TEST_DA owned;
    owned->set_zoom_factor(200);
    owned->on_pointer_double_press(40, 60, 1);
    owned->on_pointer_double_press(40, 60, 3);
    EXPECT_EQ(owned->tool_log, (QStringList{"left_double", "right_double"}));
    // At zoom 200 the pixel (40, 60) is halved to (20, 30). No release has followed, so the button
    // still counts as down.
    EXPECT_EQ(owned->last_clicked_coord, QPoint(20, 30));
    EXPECT_TRUE(owned->pointer_button_down);
}

TEST(DrawAreaEvents, MiddleButtonAndLeavingTheAreaStartNoDrag) {
    OWNED_TEST_DA owned;
    // The middle button is recorded as down, which rules out hover, but it has no drag operation,
    // so the motion reaches no tool method.
    owned->on_pointer_press(5, 5, 2);
    EXPECT_TRUE(owned->pointer_button_down);
    owned->on_pointer_motion(8, 8);
    EXPECT_TRUE(owned->tool_log.isEmpty()) << "no drag and no hover for the middle button";

    owned->on_pointer_press(5, 5, 1);
    // Leaving ends the pressed state without a release call. The motion after re-entry is
    // therefore logged as "motion" and not as "left_drag".
    owned->on_pointer_leave();
    EXPECT_FALSE(owned->pointer_button_down);
    owned->on_pointer_enter();
    EXPECT_TRUE(owned->mouse_over);
    owned->on_pointer_motion(9, 9);
    EXPECT_EQ(owned->tool_log, (QStringList{"left_press", "motion"}));
}

TEST(DrawAreaEvents, BlockedInputReachesNoToolUntilItIsResumed) {
    SHOWN_DA shown;
    TEST_DA* da = shown.da;
    da->block_events();
    QTest::mouseClick(da, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(da, Qt::Key_A);
    QTest::mouseMove(da, QPoint(12, 12));
    EXPECT_TRUE(da->tool_log.isEmpty());
    da->unblock_events();
    QTest::mouseClick(da, Qt::LeftButton, {}, QPoint(10, 10));
    // Only the second click appears: input that arrived while blocked is dropped, not kept for
    // later.
    EXPECT_EQ(da->tool_log, (QStringList{"left_press", "left_release"}));
}

// A drag step never runs the event loop: a release queued meanwhile is
// handled only after the step has returned.
class LOOP_PROBE_TOOL : public TOOL {
public:
    explicit LOOP_PROBE_TOOL(DRAW_AREA* da) : da_(da) {}
    int releases = 0;
    // Starts at -1 so that a drag handler that never ran cannot be mistaken for one that saw no
    // release.
    int releases_seen_inside_drag = -1;
    void on_left_drag() override {
        auto* release = new QMouseEvent(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
        // The event queue takes ownership of the event. If redraw ran the event loop, the release
        // would be delivered inside the drag and the count read below would be 1.
        QCoreApplication::postEvent(da_, release);
        da_->redraw();
        releases_seen_inside_drag = releases;
    }
    void on_left_release() override { ++releases; }

private:
    DRAW_AREA* da_;
};

TEST(DrawAreaEvents, DragStepRunsNoNestedEventLoop) {
    SHOWN_DA shown;
    TEST_DA* da = shown.da;
    auto probe = std::make_unique<LOOP_PROBE_TOOL>(da);
    // install_tool takes ownership, so a plain pointer is kept for reading the counters. It stays
    // valid as long as the tool is not replaced.
    LOOP_PROBE_TOOL* tool = probe.get();
    da->install_tool(std::move(probe));
    da->on_pointer_press(1, 1, 1);
    da->on_pointer_motion(2, 2);
    EXPECT_EQ(tool->releases_seen_inside_drag, 0);
    // The queued release is delivered here, after the drag step has returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(tool->releases, 1);
}

// A tool may choose another tool from inside its own handler and go on
// using its own fields (the sanitizer build catches a freed tool).
class SELF_REPLACING_TOOL : public TOOL {
public:
    SELF_REPLACING_TOOL(TEST_DA* da, int* presses) : da_(da), presses_(presses) {}
    void on_left_press() override {
        // Two replacements in a row are harder than one: an area that kept only the previously
        // active tool would free this object at the second call, before own_count_ is used below.
        da_->set_tool(2);
        da_->set_tool(3);
        *presses_ += ++own_count_;
    }

private:
    TEST_DA* da_;
    int* presses_;
    int own_count_ = 0;
};

TEST(DrawAreaEvents, ToolReplacedWhileItsHandlerRunsStaysAliveUntilItReturns) {
    OWNED_TEST_DA owned;
    int presses = 0;
    owned->install_tool(std::make_unique<SELF_REPLACING_TOOL>(owned.da, &presses));
    owned->on_pointer_press(1, 1, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(owned->tool_codes.back(), 3);
    // The first press went to the replaced tool alone. Only this second one reaches the recording
    // tool installed under code 3, so the log holds a single entry.
    owned->on_pointer_press(1, 1, 1);
    EXPECT_EQ(owned->tool_log, (QStringList{"left_press"}));
}

TEST(DrawAreaEvents, WheelScrollsTheViewUpForPositiveSteps) {
    SHOWN_DA shown(QSize(200, 150));
    TEST_DA* da = shown.da;
    da->extent = QSize(100, 2000);
    da->redraw();
    QScrollBar* bar = shown.owned.scroll->verticalScrollBar();
    // Starts ten steps down, leaving room to scroll both ways: 3 steps up gives 7, then 5 down
    // gives 12.
    bar->setValue(10 * bar->singleStep());
    da->on_mouse_wheel(3);
    EXPECT_EQ(bar->value(), 7 * bar->singleStep());
    da->on_mouse_wheel(-5);
    EXPECT_EQ(bar->value(), 12 * bar->singleStep());
}

// ---- Questions and file names -------------------------------------------

TEST(DrawAreaDialogs, ConfirmedOnlyForYes) {
    ENGINE_FIXTURE engine;
    OWNED_TEST_DA owned(engine.evh.get());
    engine.dialogs.question_rule = [](const QString&) { return QStringLiteral("Yes"); };
    EXPECT_TRUE(owned->confirmed(QStringLiteral("Delete?")));
    engine.dialogs.question_rule = [](const QString&) { return QStringLiteral("No"); };
    EXPECT_FALSE(owned->confirmed(QStringLiteral("Delete?")));
    engine.dialogs.question_rule = [](const QString&) { return QString(); };
    EXPECT_FALSE(owned->confirmed(QStringLiteral("Delete?"))) << "dialog closed without a button";
    EXPECT_EQ(engine.dialogs.questions.size(), 3u);
    // Without a handler there is nobody to ask, and the answer counts as no.
    OWNED_TEST_DA alone;
    EXPECT_FALSE(alone->confirmed(QStringLiteral("Delete?")));
}

TEST(DrawAreaFileNames, PiecesOfImageNamesCannotLeaveTheChosenFolder) {
    // Separators, reserved characters, tabs and line breaks each become one underscore, so the six
    // in "x*?\"<>|y" give six. Dots stay in a longer name, but a name that is just ".." becomes
    // "__". Other control characters and unpaired surrogates are dropped, while a valid surrogate
    // pair is kept. In the last row the dropped character leaves "..", so the dots must be judged
    // after the removal.
    const std::pair<QString, QString> cases[] = {
        {"Order", "Order"},
        {"a/b\\c:d", "a_b_c_d"},
        {"../../etc", ".._.._etc"},
        {"..", "__"},
        {"x*?\"<>|y", "x______y"},
        {QStringLiteral("tab\there"), "tab_here"},
        {QStringLiteral("two\nlines\r"), "two_lines_"},
        // Left out as a saved project leaves them out.
        {QString("a") + QChar(0x01) + "b" + QChar(0x1F) + QChar(0xFFFE), "ab"},
        {QString("lone") + QChar(0xD800) + "x" + QChar(0xDC00), "lonex"},
        {QString("pair") + QChar(0xD83D) + QChar(0xDE00), QString("pair") + QChar(0xD83D) + QChar(0xDE00)},
        {QString(".") + QChar(0x01) + ".", "__"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DRAW_AREA::file_name_part(in), out) << in.toStdString();
}

// ---- The state-machine area ---------------------------------------------

class FAKE_FSM_DB : public FSM_DB_PORT {
public:
    MM_ROLE_FSM* fsm = nullptr;
    MM_OBJECT_TYPE* o_type = nullptr;
    int right = 0;
    int bottom = 0;
    int layouts = 0;
    int deselections = 0;
    MM_ROLE_FSM* current_fsm_role() const override { return fsm; }
    MM_OBJECT_TYPE* current_o_type() const override { return o_type; }
    int extent_right() const override { return right; }
    int extent_bottom() const override { return bottom; }
    void layout() override { ++layouts; }
    void draw(CANVAS&, int) override {}
    void deselect_states() override { ++deselections; }
};

class COUNTING_FACTORY : public FSM_TOOL_FACTORY {
public:
    QList<int> made;
    std::unique_ptr<TOOL> make_tool(int code, FSM_DA* area) override {
        // Null tells the area that the code is unknown; such requests are not recorded in made.
        if (code != 0 && code != 50 && code != 20) return nullptr;
        made << code;
        return std::make_unique<TOOL_OF<FSM_DA>>(area);
    }
};

class NAMED_MAIN_W : public FAKE_MAIN_W {
public:
    QString base = QStringLiteral("shop");
    QString project_base_name() const override { return base; }
};

TEST(FsmDrawArea, ExtentSelectionToolsAndFileName) {
    MODEL_BUILDER model;
    MM_OBJECT_TYPE* order = model.o_type(QStringLiteral("Or/der"));
    MM_ROLE_FSM* fsm = model.fsm(order, QStringLiteral("../life"));

    ENGINE_FIXTURE engine;
    NAMED_MAIN_W window;
    engine.evh->main_w = &window;
    FAKE_FSM_DB db;
    COUNTING_FACTORY factory;
    auto* da = new FSM_DA(nullptr, engine.evh.get(), &db, &factory);
    // Declared after the model and the factory, so the area is destroyed before the objects it
    // points to.
    std::unique_ptr<QScrollArea> scroll(da->scrolled_w);
    // The area asks for tool 0 while it is being constructed.
    EXPECT_EQ(factory.made, QList<int>{0});
    EXPECT_EQ(da->content_width(), 0) << "no machine shown";
    EXPECT_EQ(da->image_file_name(), QStringLiteral("shop_FSM_"));

    db.o_type = order;
    db.fsm = fsm;
    db.right = 400;
    db.bottom = 100;
    EXPECT_EQ(da->content_width(), 450);
    da->set_zoom_factor(50);
    // (400 + 50) * 50 / 100 gives 225, and (100 + 50) * 50 / 100 gives 75.
    EXPECT_EQ(da->content_width(), 225);
    EXPECT_EQ(da->content_height(), 75);
    // Each name is cleaned by itself: "Or/der" becomes "Or_der" and "../life" becomes ".._life",
    // then an underscore joins them.
    EXPECT_EQ(da->image_file_name(), QStringLiteral("shop_FSM_Or_der_.._life"));

    TOOL* pen = da->active_tool();
    da->set_tool(53);
    EXPECT_EQ(da->active_tool(), pen) << "a code the factory does not know keeps the tool";
    da->set_tool(50);
    EXPECT_NE(da->active_tool(), pen);
    // The counter has run since the area was constructed, so it covers the set-up as well as the
    // calls above.
    EXPECT_EQ(db.deselections, 2);

    int labels = 0;
    da->after_layout = [&labels] { ++labels; };
    da->redraw();
    EXPECT_EQ(db.layouts, 1);
    // The callback runs once for the one layout, which the page relies on to refresh its captions.
    EXPECT_EQ(labels, 1);
}

TEST(FsmDrawArea, WithoutFactoryOrModelTheAreaStillWorks) {
    auto* da = new FSM_DA(nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<QScrollArea> scroll(da->scrolled_w);
    // A tool is present even without a factory, so pointer events need no special case.
    ASSERT_NE(da->active_tool(), nullptr);
    da->on_pointer_press(3, 3, 1);
    da->on_pointer_release(3, 3, 1);
    da->redraw();
    // No model gives a content size of 0, yet the pixmap keeps at least one pixel on each side.
    EXPECT_EQ(da->pixmap().size(), QSize(1, 1));
    EXPECT_EQ(da->image_file_name(), QStringLiteral("_FSM_"));
}

}  // namespace
