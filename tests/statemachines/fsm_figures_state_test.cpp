// State figures and their placement, raster points, hit tests and drawing,
// driven by machines made through the editing engine.
#include "tests/statemachines/fsm_test_support.h"
#include "tests/support/recording_canvas.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// These tests pin down how a state figure is placed, sized, hit and drawn, and how the figure
// model follows deletion, Undo and Redo. Most of them build a machine through the editing engine
// and then look up the figure that answers to a model state; the purely geometric ones work on a
// sized state without an engine. Drawing goes to a recording canvas, whose primitives are compared
// with the figure's own coordinates. The helper at the top turns a missing figure into (-1, -1),
// so that a failed lookup shows up as a wrong position instead of a null dereference.
QPoint at(const FSM_STATE* s) { return s ? s->center() : QPoint(-1, -1); }

// Centres in a row are 200 apart, starting at x = 75 on y = 150, so the third state stands at 75 +
// 2 * 200 = 475.
TEST(FsmStatePlacement, StatesWithoutClickStandInARowInitialFirst) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* def = o->fsm_list.first();
    // The role must exist before its figures are looked up; otherwise each later line would only
    // report (-1, -1).
    ASSERT_TRUE(e.fsm_db.fsm_role_by_mm_element(def));
    EXPECT_EQ(at(e.figure(def, "initial")), QPoint(75, 150));
    EXPECT_EQ(at(e.figure(def, "exists")), QPoint(275, 150));
    EXPECT_EQ(at(e.figure(def, "ended")), QPoint(475, 150));

    // A new machine's initial state starts a new row; plain states continue it.
    MM_ROLE_FSM* f = e.machine(o, "life");
    e.state(f, "a");
    e.state(f, "b");
    EXPECT_EQ(at(e.figure(f, "initial")), QPoint(75, 150));
    EXPECT_EQ(at(e.figure(f, "a")), QPoint(275, 150));
    EXPECT_EQ(at(e.figure(f, "b")), QPoint(475, 150));
}

// A click overrides the row position for every following state, so both states land on the same
// point; adding a machine drops the click and starts the row again.
TEST(FsmStatePlacement, ClickedPointHoldsUntilANewMachineIsAdded) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    // The row position is read after the machine is made, because its initial state has already
    // used a place in the row.
    const int row_before = e.fsm_db.last_x_position;
    e.fsm_db.set_last_clicked_coordinate(QPoint(40, 300));
    e.state(f, "a");
    e.state(f, "b");
    EXPECT_EQ(at(e.figure(f, "a")), QPoint(40, 300));
    EXPECT_EQ(at(e.figure(f, "b")), QPoint(40, 300));
    // Two states at a step of 200 make 400, although neither of them was put in the row.
    EXPECT_EQ(e.fsm_db.last_x_position, row_before + 400);  // the row still advances

    MM_ROLE_FSM* g = e.machine(o, "other");
    EXPECT_FALSE(e.fsm_db.last_clicked_coordinate);
    e.state(g, "c");
    EXPECT_EQ(at(e.figure(g, "initial")), QPoint(75, 150));
    EXPECT_EQ(at(e.figure(g, "c")), QPoint(275, 150));
}

// The 24 points are 15 degrees apart, and index 1 is at the right. With half axes 40 and 28, index
// 7 lies six steps on, at the bottom: (100, 100 + 28). Screen y grows downwards, which makes the
// order clockwise.
TEST(FsmStateGeometry, RasterPointsRunClockwiseAndTruncateTowardZero) {
    SIZED_STATE s(80, 56, {100, 100});
    ASSERT_EQ(s.raster_list.size(), 24u);
    struct CASE {
        int index;
        QPoint expected;
    };
    // 13 and 19 miss pi and 3pi/2 by a hair, so truncation gives 99.
    for (const CASE& c : {CASE{1, {140, 100}}, CASE{7, {100, 128}}, CASE{13, {60, 99}}, CASE{19, {99, 72}}}) {
        EXPECT_EQ(s.raster_point(c.index)->raster(), c.expected) << c.index;
        EXPECT_EQ(s.raster_point(c.index)->index, c.index);
        EXPECT_EQ(s.raster_point(c.index)->fsm_state(), &s);
    }
    // A point put elsewhere stands there alone, until the next placing.
    const QPoint second = s.raster_point(2)->raster();
    s.raster_point(1)->set_raster({5, 6});
    EXPECT_EQ(s.raster_point(1)->raster(), QPoint(5, 6));
    EXPECT_EQ(s.raster_point(2)->raster(), second);
    // Placing again after a move follows the outline; occupancy is kept.
    s.raster_point(5)->set_occupied();
    // Moving the centre leaves the raster points at their old places. They follow only when they
    // are placed again, so a caller that needs them must do both steps in this order.
    s.set_center({200, 300});
    EXPECT_EQ(s.raster_point(2)->raster(), second);  // not placed yet
    s.place_raster_points();
    EXPECT_EQ(s.raster_point(1)->raster(), QPoint(240, 300));
    EXPECT_TRUE(s.raster_point(5)->occupied);
    // One point was marked occupied before the move and stays so, which leaves 24 - 1 = 23 free.
    EXPECT_EQ(s.free_raster_point_count(), 23);
}

TEST(FsmStateGeometry, InitialStateIsFifteenSquareWithPointsOnASmallCircle) {
    FSM_ENGINE e;
    MM_ROLE_FSM* def = e.o_type("Order")->fsm_list.first();
    FSM_STATE* init = e.figure(def, "initial");
    ASSERT_TRUE(init);
    EXPECT_EQ(init->width(), 15);
    EXPECT_EQ(init->height(), 15);
    for (const FSM_RASTER_POINT& p : init->raster_list) {
        // Cutting a coordinate loses less than one unit on each axis, so the distance can differ
        // from 7.5 by less than the square root of 2. The lower bound of 6.0 is just below 7.5 -
        // 1.41.
        const double d = std::hypot(p.x() - init->center().x(), p.y() - init->center().y());
        // 7.5 from the centre, each coordinate cut toward zero.
        EXPECT_LE(d, 7.5 + std::sqrt(2.0)) << p.index;
        EXPECT_GE(d, 6.0) << p.index;
    }
    EXPECT_EQ(init->raster_point(1)->raster(), init->center() + QPoint(7, 0));
    EXPECT_EQ(init->raster_point(7)->raster().y(), init->center().y() + 7);
}

// The margin is 20 on each side, so an empty name still gives a width of 40 and a height of one
// text line plus 40.
TEST(FsmStateGeometry, SizeIsMeasuredWithTheReferenceFontWhateverTheZoom) {
    FSM_ENGINE e;
    MM_ROLE_FSM* f = e.machine(e.o_type("Order"), "life");
    FSM_STATE* empty = e.figure(e.state(f, ""));
    FSM_STATE* named = e.figure(e.state(f, "waiting"));
    const QFontMetrics m(FSM_STATE::reference_font());
    EXPECT_EQ(empty->width(), 40);
    EXPECT_EQ(empty->height(), m.height() + 40);
    EXPECT_EQ(named->width(), m.horizontalAdvance("waiting") + 40);

    RECORDING_CANVAS canvas;
    const int w = named->width(), h = named->height();
    const QPoint r7 = named->raster_point(7)->raster();
    // The figure is drawn first and measured afterwards, so that a font scaled for drawing would
    // show up here as a changed size or a shifted raster point.
    for (int zoom : {50, 300}) {
        named->draw(canvas, zoom);
        named->update_geometry();
        EXPECT_EQ(named->width(), w) << zoom;
        EXPECT_EQ(named->height(), h) << zoom;
        EXPECT_EQ(named->raster_point(7)->raster(), r7) << zoom;
    }
}

TEST(FsmStateGeometry, NearestRasterPointPrefersTheLowerIndexOnATie) {
    SIZED_STATE s(80, 56, {100, 100});
    // Every point of a grid around the state: the nearest one wins, and of
    // equally near ones the lowest index.
    int ties = 0;
    for (int x = 40; x <= 160; x += 3)
        for (int y = 50; y <= 150; y += 3) {
            double best = 1e18;
            int expected = 0, at_best = 0;
            for (int i = 1; i <= 24; ++i) {
                const QPoint q = s.raster_point(i)->raster();
                // Squared distances between whole coordinates are whole numbers that a double
                // holds exactly, so the test for equality below finds real ties.
                const double d = std::pow(q.x() - x, 2.0) + std::pow(q.y() - y, 2.0);
                // The strict comparison keeps the earlier index when a later point is equally
                // near, which is the rule under test.
                if (d < best) {
                    best = d;
                    expected = i;
                    at_best = 1;
                } else if (d == best) {
                    ++at_best;
                }
            }
            if (at_best > 1) ++ties;
            ASSERT_EQ(s.nearest_raster_point({x, y})->index, expected) << x << "," << y;
        }
    // Without at least one tie on the grid the rule for ties would pass untested.
    EXPECT_GT(ties, 0);
    EXPECT_EQ(s.nearest_raster_point({100, 60})->index, 19);
    EXPECT_EQ(s.nearest_raster_point({0, 100})->index, 13);
}

TEST(FsmStateGeometry, BoxHitTestAndKeepingOnTheCanvas) {
    SIZED_STATE s(15, 30);
    s.set_center({100, 100});
    // The box includes its border. Half of 15 is cut to 7, so x runs from 93 to 107, while y runs
    // from 85 to 115.
    EXPECT_TRUE(s.contains({93, 85}));
    EXPECT_TRUE(s.contains({107, 115}));
    EXPECT_FALSE(s.contains({92, 100}));
    EXPECT_FALSE(s.contains({100, 116}));

    struct CASE {
        int w, h;
        QPoint from;
        int dx, dy;
        QPoint expected;
    };
    // A move stops where the left or top edge reaches 0. In the first case 50 - 40 would give 10,
    // but half the width is 20; in the second 100 - 105 would give -5, but half the height is 15.
    // The third move is free and is taken as it is.
    for (const CASE& c : {CASE{40, 30, {50, 100}, -40, 0, {20, 100}}, CASE{40, 30, {100, 100}, 0, -105, {100, 15}},
                          CASE{40, 30, {100, 100}, 5, 7, {105, 107}}}) {
        SIZED_STATE t(c.w, c.h);
        t.set_center(c.from);
        t.move_by(c.dx, c.dy);
        EXPECT_EQ(t.center(), c.expected);
    }
}

TEST(FsmStateDrawing, ColourFollowsSelectionAndReachability) {
    FSM_ENGINE e;
    MM_ROLE_FSM* f = e.machine(e.o_type("Order"), "life");
    MM_STATE* s = e.state(f, "s");
    FSM_STATE* fig = e.figure(s);
    struct CASE {
        bool selected, backward, forward;
        QColor expected;
    };
    // Black needs all three conditions: not selected, reachable backward and reachable forward.
    // Losing one of them is enough for red.
    for (const CASE& c : {CASE{false, true, true, COLOR_CST::black()}, CASE{true, true, true, COLOR_CST::red()},
                          CASE{false, false, true, COLOR_CST::red()}, CASE{false, true, false, COLOR_CST::red()},
                          CASE{true, false, false, COLOR_CST::red()}}) {
        fig->is_selected = c.selected;
        // The flags are set on the model state and not on the figure, so drawing has to read them
        // afresh each time.
        s->set_backward_accessible(c.backward);
        s->set_forward_accessible(c.forward);
        RECORDING_CANVAS canvas;
        fig->draw(canvas, 100);
        ASSERT_EQ(canvas.of_kind(DRAWN_PRIMITIVE::ELLIPSE).size(), 1u);
        EXPECT_EQ(canvas.of_kind(DRAWN_PRIMITIVE::ELLIPSE)[0].pen, c.expected);
        EXPECT_EQ(canvas.text_primitive("s")->pen, c.expected);
    }
}

TEST(FsmStateDrawing, ZoomScalesOutlineNameAndFontOfEachKind) {
    FSM_ENGINE e;
    MM_ROLE_FSM* f = e.machine(e.o_type("Order"), "life");
    e.state(f, "plain");
    e.create().add_final_state(0, f, "done");
    FSM_STATE* init = e.figure(f, "initial");
    FSM_STATE* plain = e.figure(f, "plain");
    FSM_STATE* done = e.figure(f, "done");
    // Position and size are scaled and cut separately, as in the drawing: a side of 15 becomes 7
    // at 50 percent.
    auto z = [](int v) { return v * 50 / 100; };

    RECORDING_CANVAS canvas;
    e.fsm_db.draw(canvas, 50);
    const auto ellipses = canvas.of_kind(DRAWN_PRIMITIVE::ELLIPSE);
    ASSERT_EQ(ellipses.size(), 4u);  // disc, plain, final inner and outer
    // Ellipses come in the order of the state list, so these indexes depend on the order in which
    // the states were made.
    EXPECT_EQ(ellipses[0].rect, QRect(z(init->left()), z(init->top()), z(15), z(15)));
    EXPECT_EQ(ellipses[0].brush, COLOR_CST::black());
    EXPECT_EQ(ellipses[1].rect, QRect(z(plain->left()), z(plain->top()), z(plain->width()), z(plain->height())));
    // An invalid brush stands for an outline without filling.
    EXPECT_FALSE(ellipses[1].brush.isValid());
    EXPECT_EQ(ellipses[2].rect,
              QRect(z(done->left() + 5), z(done->top() + 5), z(done->width() - 10), z(done->height() - 10)));
    EXPECT_EQ(ellipses[3].rect, QRect(z(done->left()), z(done->top()), z(done->width()), z(done->height())));

    const DRAWN_PRIMITIVE* name = canvas.text_primitive("plain");
    ASSERT_TRUE(name);
    // The text point is the baseline start, 20 units in from the left and 20 up from the bottom,
    // scaled after the margin is applied.
    EXPECT_EQ(name->points[0], QPoint(z(plain->left() + 20), z(plain->bottom() - 20)));
    EXPECT_EQ(name->font.pixelSize(), 50 * FSM_STATE::reference_font().pixelSize() / 100);
    // The final state draws in the font the plain state left.
    EXPECT_EQ(canvas.text_primitive("done")->font.pixelSize(), name->font.pixelSize());
    EXPECT_FALSE(canvas.text_primitive("initial"));
    EXPECT_EQ(plain->zoom_factor, 50);
}

// An object type brings a machine with figures of its own, but none is shown yet; layout and
// drawing must then do nothing.
TEST(FsmDb, NothingIsLaidOutOrDrawnWhenNoMachineIsShown) {
    FSM_ENGINE e;
    e.o_type("Order");
    RECORDING_CANVAS canvas;
    e.fsm_db.layout();
    e.fsm_db.draw(canvas, 100);
    EXPECT_TRUE(canvas.primitives().empty());
}

TEST(FsmDb, RubberBandSelectsCentresOnItsBorder) {
    FSM_ENGINE e;
    MM_ROLE_FSM* def = e.o_type("Order")->fsm_list.first();
    FSM_ROLE* role = e.fsm_db.fsm_role_by_mm_element(def);
    // States at x = 75, 275, 475 on y = 150.
    EXPECT_EQ(role->select_in_rectangle(75, 150, 275, 150), 2);
    EXPECT_TRUE(e.figure(def, "initial")->is_selected);
    EXPECT_TRUE(e.figure(def, "exists")->is_selected);
    EXPECT_FALSE(e.figure(def, "ended")->is_selected);
    role->move_selection(10, -200);
    // The move would take y to 150 - 200 = -50, so it stops at half the height; x still moves by
    // the full 10.
    EXPECT_EQ(at(e.figure(def, "exists")), QPoint(285, e.figure(def, "exists")->height() / 2));
    EXPECT_EQ(at(e.figure(def, "ended")), QPoint(475, 150));
    role->unselect_all();
    EXPECT_EQ(role->select_in_rectangle(0, 0, 10, 10), 0);
}

TEST(FsmDb, RemovingTheShownMachineClearsTheShownRole) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    e.state(f, "a");
    ASSERT_TRUE(e.fsm_db.current_fsm_role);
    e.remove().delete_element(f, true, true);
    ASSERT_TRUE(e.error().no_error()) << e.error().error_type.toStdString();
    EXPECT_FALSE(e.fsm_db.fsm_role_by_mm_element(f));
    EXPECT_EQ(e.fsm_db.current_fsm_role, nullptr);
    RECORDING_CANVAS canvas;
    // Drawing after the removal checks that nothing still reaches for the role that has gone.
    e.fsm_db.draw(canvas, 100);
    EXPECT_TRUE(canvas.primitives().empty());
}

TEST(FsmDb, UndoAndRedoPutStatesBackWhereTheyWere) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    for (const char* n : {"a", "b", "c"}) e.state(f, n);
    // Moving b off the row makes its position one that a fresh placement could not produce.
    e.figure(f, "b")->move_by(-100, 260);
    const FSM_LAYOUT before = e.fsm_db.capture_layout();
    MM_STATE* b = e.evh->retrieve_evh->state_by_name("b", f);

    e.remove().delete_element(b, true, true);
    ASSERT_FALSE(e.figure(b));
    e.undo();
    EXPECT_EQ(e.fsm_db.capture_layout(), before);
    // The list counts from 1: initial, a, b.
    EXPECT_EQ(e.fsm_db.current_fsm_role->state_list.index_of(e.figure(b)), 3);  // its old place in the list

    // The whole machine, then the whole object type.
    e.remove().delete_element(f, true, true);
    e.undo();
    EXPECT_EQ(e.fsm_db.capture_layout(), before);
    // This removes the object type's first machine as well, which is why no role is left.
    e.remove().delete_element(o, true, true);
    ASSERT_TRUE(e.fsm_db.fsm_role_list.empty());
    e.undo();
    EXPECT_EQ(e.fsm_db.capture_layout(), before);
    e.redo();
    EXPECT_TRUE(e.fsm_db.fsm_role_list.empty());
    e.undo();
    EXPECT_EQ(e.fsm_db.capture_layout(), before);
}

TEST(FsmDb, GridPlacesColumnsAndRows) {
    FSM_ENGINE e;
    MM_ROLE_FSM* f = e.machine(e.o_type("Order"), "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    MM_STATE* c = e.state(f, "c");
    // The outer list holds columns and the inner ones rows, both 200 apart from (100, 100).
    e.fsm_db.layout_in_grid(f, {{a}, {b, c}});
    EXPECT_EQ(at(e.figure(a)), QPoint(100, 100));
    EXPECT_EQ(at(e.figure(b)), QPoint(300, 100));
    EXPECT_EQ(at(e.figure(c)), QPoint(300, 300));
    // The grid places the raster points too, with no separate layout call.
    EXPECT_EQ(e.figure(c)->raster_point(1)->raster(), QPoint(300 + e.figure(c)->width() / 2, 300));
    EXPECT_FALSE(e.fsm_db.set_state_center(nullptr, {1, 1}));
}

}  // namespace
