// Transition figures: control points, samples, label place, arrow head,
// self-loops, hit distance, drawing, and their life in the figure model.
#include "tests/statemachines/fsm_test_support.h"
#include "tests/support/recording_canvas.h"

#include <QFontMetrics>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace {

// These tests cover the figure that shows the transitions from one state to another, from its
// curve up to its life in the model. Four control points give a sampled curve, and the samples in
// turn give the place of the label, the direction of the arrow head and the hit test, while the
// two ends sit on raster points of the states. The geometric tests build figures directly on sized
// states, with a stored shape where exact points matter. The others go through the editing engine,
// where transitions of one ordered state pair share a figure, and check it through deletion, Undo,
// Redo and dragging.
TEST(FsmTransitionGeometry, ControlPointsBowToTheLeftOfTheDirection) {
    struct CASE {
        QPoint from, to, p2, p3;
    };
    // The inner points stand at one and two thirds of the way, with the offsets cut before they
    // are added: 160 / 3 gives 53, so 140 becomes 193, and on the way back 300 becomes 247. The
    // bow is 40 for lines along an axis. On the diagonal the shift is uneven: P2 goes from about
    // (133, 133) to (161, 121), 28 in x but 12 in y.
    for (const CASE& c :
         {CASE{{140, 100}, {300, 100}, {193, 60}, {246, 60}},
          CASE{{300, 100}, {140, 100}, {247, 139}, {194, 139}},  // bow 39 after truncation
          CASE{{100, 100}, {100, 300}, {140, 166}, {140, 233}}, CASE{{100, 300}, {100, 100}, {60, 234}, {60, 167}},
          CASE{{100, 100}, {200, 200}, {161, 121}, {194, 154}}}) {
        const QVector<QPoint> p = FSM_TRANSITION::control_points_between(c.from, c.to);
        EXPECT_EQ(p, QVector<QPoint>({c.from, c.p2, c.p3, c.to})) << c.from.x() << "," << c.from.y();
    }
}

// A figure with the given control points between two sized states, its ends
// on the given raster points.
struct LINE_FIXTURE {
    // The line is declared last and so destroyed first, while the states and the role it refers to
    // still exist.
    SIZED_STATE a{80, 56, {100, 100}};
    SIZED_STATE b{80, 56, {340, 100}};
    FSM_ROLE role{nullptr};
    std::unique_ptr<FSM_TRANSITION> line;
    explicit LINE_FIXTURE(QVector<QPoint> control) {
        // The label starts at (0, 0), and the ends use point 1 of the first state and point 13 of
        // the second, which face each other.
        const FSM_TRANSITION_SHAPE shape{control, {0, 0}, 1, 13};
        // The raster points are put on the curve's ends before the figure is built, so that the
        // ends and the points they hold agree even where the control points lie off the states'
        // outlines.
        a.raster_point(1)->set_raster(control.first());
        b.raster_point(13)->set_raster(control.last());
        line = std::make_unique<FSM_TRANSITION>(&a, &b, &role, &shape);
    }
};

TEST(FsmTransitionGeometry, SamplesLabelAndArrowHead) {
    LINE_FIXTURE f({{140, 100}, {193, 60}, {246, 60}, {300, 100}});
    // Eleven samples are taken at steps of a tenth, each cut to whole units. The middle one is x =
    // (140 + 3 * 193 + 3 * 246 + 300) / 8 = 219.6, cut to 219, and y = 70. The last one ends at y
    // = 99 and not 100, so code that needs the true end must take the control point.
    EXPECT_EQ(f.line->bezier->discretisation, QVector<QPoint>({{140, 100},
                                                               {155, 89},
                                                               {171, 80},
                                                               {187, 74},
                                                               {203, 71},
                                                               {219, 70},
                                                               {235, 71},
                                                               {251, 74},
                                                               {267, 80},
                                                               {283, 89},
                                                               {300, 99}}));
    f.line->place_name_box();
    // The label stands 20 right of and 20 below the sample with index 4: (203, 71) becomes (223,
    // 91).
    EXPECT_EQ(f.line->fsm_name_box->coord, QPoint(223, 91));
    EXPECT_TRUE(f.role.name_list.has(f.line->fsm_name_box.get()));

    struct CASE {
        int zoom;
        QPoint wing1, wing2, tip;
    };
    for (const CASE& c : {CASE{100, {292, 90}, {288, 96}, {300, 100}}, CASE{50, {146, 45}, {144, 48}, {150, 50}}}) {
        // The zoom has to be set before the points are computed, since they are stored already
        // scaled; at 50 each coordinate is half of that at 100.
        f.line->arrow->zoom_factor = c.zoom;
        f.line->arrow->compute_points(f.line->arrow->direction());
        EXPECT_EQ(f.line->arrow->arrow_coords[0], c.wing1) << c.zoom;
        EXPECT_EQ(f.line->arrow->arrow_coords[1], c.wing2) << c.zoom;
        // The tip is the true end of the line, (300, 100), and not the last sample at (300, 99).
        EXPECT_EQ(f.line->arrow->arrow_coords[2], c.tip) << c.zoom;
    }
    // The centre is the midpoint between the two ends, (140 + 300) / 2 = 220, and not a point on
    // the curve, which passes at y = 70 there.
    EXPECT_EQ(f.line->center(), QPoint(220, 100));
}

TEST(FsmTransitionGeometry, CurveIsHitWithinFiveUnits) {
    LINE_FIXTURE f({{0, 0}, {33, 33}, {66, 66}, {100, 100}});  // straight along the diagonal
    struct CASE {
        QPoint p;
        bool hit;
    };
    // (50, 58) is 5.66 from the line, truncated to 5; (50, 59) is 6.36. The
    // last sample falls short of P4 at (99, 99).
    for (const CASE& c : {CASE{{50, 50}, true}, CASE{{50, 58}, true}, CASE{{50, 59}, false}, CASE{{-5, -5}, true},
                          CASE{{-6, 0}, false}, CASE{{104, 104}, true}, CASE{{105, 105}, false}})
        EXPECT_EQ(f.line->contains(c.p), c.hit) << c.p.x() << "," << c.p.y();
}

// A wide state, so that the loop's inner control points stay nearest to the
// raster points the loop was given.
TEST(FsmTransitionGeometry, SelfLoopsTakeFreeNeighbourPointsFromTheTop) {
    SIZED_STATE s(400, 56, {200, 200});
    FSM_ROLE role(nullptr);
    // No shape is passed here, so the figure has to choose its raster points itself.
    FSM_TRANSITION first(&s, &s, &role);
    EXPECT_EQ(first.from_state_raster_point->index, 24);
    EXPECT_EQ(first.to_state_raster_point->index, 23);
    EXPECT_EQ(first.polyline->count(), 4);
    EXPECT_LT(first.polyline->point(2).y(), s.center().y());  // above the state
    s.add_transition(&first);
    FSM_TRANSITION second(&s, &s, &role);
    // The points of the first loop count as taken, so the search goes on downwards from 23 to the
    // next neighbouring pair.
    EXPECT_EQ(second.from_state_raster_point->index, 22);
    EXPECT_EQ(second.to_state_raster_point->index, 21);
}

TEST(FsmTransitionGeometry, SelfLoopMakesRoomOrSharesWhenThePointsRunOut) {
    SIZED_STATE s(400, 56, {200, 200});
    FSM_ROLE role(nullptr);
    // A line ends at point 4; every point but 3 and 5 is taken.
    SIZED_STATE other(80, 56, {500, 500});
    const FSM_TRANSITION_SHAPE shape{{{240, 210}, {300, 300}, {400, 400}, {460, 500}}, {}, 4, 13};
    FSM_TRANSITION line(&s, &other, &role, &shape);
    // The line is registered with the state so that the loop can find who holds point 4 and move
    // it.
    s.add_transition(&line);
    for (int i = 1; i <= 24; ++i)
        if (i != 3 && i != 5) s.raster_point(i)->set_occupied();
    // A loop needs two neighbouring points, but the free ones, 3 and 5, have the line's point 4
    // between them. The line gives up 4 and goes to 5, which leaves 3 and 4 for the loop.
    FSM_TRANSITION loop(&s, &s, &role);
    EXPECT_EQ(loop.from_state_raster_point->index, 3);
    EXPECT_EQ(loop.to_state_raster_point->index, 4);
    EXPECT_EQ(line.from_state_raster_point->index, 5);  // the other line moved its end
    // Control points are numbered from 1, so this is the start of the line; it has to move
    // together with the raster point.
    EXPECT_EQ(line.polyline->point(1), s.raster_point(5)->raster());
    // Each raster point refers back to the polyline that ends on it, and both references must
    // follow the exchange.
    EXPECT_EQ(s.raster_point(5)->polyline, line.polyline.get());
    EXPECT_EQ(s.raster_point(4)->polyline, loop.polyline.get());

    // Now every point is taken: the loop shares points rather than failing.
    ASSERT_EQ(s.free_raster_point_count(), 0);
    FSM_TRANSITION crowded(&s, &s, &role);
    ASSERT_TRUE(crowded.from_state_raster_point && crowded.to_state_raster_point);
    // Even when sharing with other lines, the loop keeps two different points for its own ends.
    EXPECT_NE(crowded.from_state_raster_point, crowded.to_state_raster_point);
    EXPECT_EQ(crowded.bezier->discretisation.size(), 11);
}

TEST(FsmTransitionGeometry, DraggedInnerPointMovesTheEndToTheNextFreePoint) {
    SIZED_STATE a(80, 56, {100, 100});
    SIZED_STATE b(80, 56, {400, 100});
    FSM_ROLE role(nullptr);
    FSM_TRANSITION t(&a, &b, &role);
    a.add_transition(&t);
    b.add_transition(&t);
    // The point is remembered now because the update below replaces it, and its release is checked
    // afterwards.
    FSM_RASTER_POINT* old = t.from_state_raster_point;
    // P2 dragged next to point 7, which another line holds.
    a.raster_point(7)->set_occupied();
    t.bezier->set_control_point_2(a.raster_point(7)->raster() + QPoint(0, 10));
    // Setting a control point does not move the end by itself. The update looks for the raster
    // point nearest to P2, here 7, finds it taken and goes on to 8.
    t.update_geometry();
    EXPECT_EQ(t.from_state_raster_point->index, 8);
    EXPECT_FALSE(old->occupied);
    // A released point must lose its polyline as well as its mark, or a later search could take
    // the line for one that still ends there.
    EXPECT_FALSE(old->polyline);
    EXPECT_EQ(t.polyline->point(1), a.raster_point(8)->raster());
    // With every later point taken the end shares the point it wanted.
    for (int i = 9; i <= 24; ++i) a.raster_point(i)->set_occupied();
    t.bezier->set_control_point_2(a.raster_point(7)->raster() + QPoint(0, 10));
    t.update_geometry();
    // The same drag asks for 7 again, and the end stays on 8, which it already holds.
    EXPECT_EQ(t.from_state_raster_point->index, 8);
    t.bezier->set_control_point_2(a.raster_point(12)->raster());
    t.update_geometry();
    // Points 12 to 24 are taken, so the end shares 12. The search does not start again at 1,
    // although the test has taken none of the points below 7.
    EXPECT_EQ(t.from_state_raster_point->index, 12);
}

TEST(FsmTransitionDrawing, LabelsSkipDisabledMethodsAndTurnRedWhenNonDeterministic) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    MM_METHOD* m1 = e.method(o, "pay");
    MM_METHOD* m2 = e.method(o, "ship");
    MM_METHOD* m3 = e.method(o, "bill");
    MM_TRANSITION* t1 = e.transition(a, b, m1);
    MM_TRANSITION* t2 = e.transition(a, b, m2);
    MM_TRANSITION* t3 = e.transition(a, b, m3);
    ASSERT_TRUE(t1 && t2 && t3) << e.error().error_type.toStdString();
    FSM_TRANSITION* fig = e.figure(t1);
    // The transitions of one state pair share a figure, so drawing this one shows all three
    // methods.
    ASSERT_EQ(fig, e.figure(t3));
    m2->disable();

    // Each call draws on a fresh canvas, so the texts of an earlier drawing are not counted again.
    auto labels = [&] {
        RECORDING_CANVAS canvas;
        fig->draw(canvas, 100);
        return canvas.of_kind(DRAWN_PRIMITIVE::TEXT);
    };
    auto texts = labels();
    ASSERT_EQ(texts.size(), 2u);
    // The comma goes to a shown method that another shown one follows; the disabled one between
    // them gets neither text nor comma.
    EXPECT_EQ(texts[0].text, "pay,");
    EXPECT_EQ(texts[1].text, "bill");
    EXPECT_EQ(texts[0].points[0], fig->fsm_name_box->coord);
    // Lines are 15 units apart, and the disabled method leaves no gap.
    EXPECT_EQ(texts[1].points[0], fig->fsm_name_box->coord + QPoint(0, 15));
    EXPECT_EQ(texts[0].pen, COLOR_CST::black());

    // Passing false is what turns a line red. Each label line takes its colour from its own
    // transition, so the other one stays black.
    t3->set_non_determinism(false);
    texts = labels();
    EXPECT_EQ(texts[0].pen, COLOR_CST::black());
    EXPECT_EQ(texts[1].pen, COLOR_CST::red());
    t1->set_non_determinism(false);
    texts = labels();
    EXPECT_EQ(texts[0].pen, COLOR_CST::red());
    EXPECT_EQ(texts[1].pen, COLOR_CST::red());
}

// The recorded point is the left end of the baseline, so the box reaches up by the ascent and down
// by the descent of the font that was used.
QRect fsm_fig_drawn_text_box(const DRAWN_PRIMITIVE& text) {
    const QFontMetrics m(text.font);
    const QPoint at = text.points[0];
    return QRect(QPoint(at.x(), at.y() - m.ascent()),
                 QPoint(at.x() + m.horizontalAdvance(text.text), at.y() + m.descent()));
}

TEST(FsmTransitionDrawing, ALabelNeverTouchesItsArrowHead) {
    // The to-state close to the from-state at (200, 200) in every direction,
    // or the from-state itself; one label line or two.
    struct CASE {
        QPoint to;
        int lines;
    };
    std::vector<CASE> cases;
    for (QPoint to :
         {QPoint(260, 260), QPoint(300, 180), QPoint(200, 300), QPoint(270, 130), QPoint(100, 200), QPoint(200, 100),
          QPoint(130, 270), QPoint(130, 130), QPoint(240, 290), QPoint(290, 240), QPoint(200, 200)})
        for (int lines : {1, 2}) cases.push_back({to, lines});
    for (const CASE& c : cases) {
        FSM_ENGINE e;
        MM_OBJECT_TYPE* o = e.o_type("Order");
        MM_ROLE_FSM* f = e.machine(o, "life");
        MM_STATE* a = e.state(f, "a");
        // The position of the first state itself stands for a self-loop, so the second state is
        // the same one and is not moved later.
        MM_STATE* b = c.to == QPoint(200, 200) ? a : e.state(f, "b");
        // The states are put in place before the transition is made, so that the label is placed
        // with the short distance already in force.
        e.fsm_db.set_state_center(a, {200, 200});
        if (b != a) e.fsm_db.set_state_center(b, c.to);
        MM_TRANSITION* t = e.transition(a, b, e.method(o, "deliver"));
        // A second method on the same pair adds a line to the label and no second figure, so one
        // arrow head is still expected below.
        if (c.lines == 2) e.transition(a, b, e.method(o, "cancel"));
        FSM_TRANSITION* fig = e.figure(t);
        ASSERT_TRUE(fig);
        RECORDING_CANVAS canvas;
        fig->draw(canvas, 100);
        const std::string where =
            std::to_string(c.to.x()) + "," + std::to_string(c.to.y()) + " lines " + std::to_string(c.lines);
        const auto heads = canvas.of_kind(DRAWN_PRIMITIVE::POLYGON);
        const auto texts = canvas.of_kind(DRAWN_PRIMITIVE::TEXT);
        ASSERT_EQ(heads.size(), 1u) << where;
        ASSERT_EQ(texts.size(), std::size_t(c.lines)) << where;
        // The box around the head starts from its first point and not from an empty rectangle,
        // then grows over the others.
        QRect head(heads[0].points[0], heads[0].points[0]);
        for (QPoint p : heads[0].points) head |= QRect(p, p);
        // At least three units of white between each line and the head.
        for (const DRAWN_PRIMITIVE& text : texts)
            EXPECT_FALSE(fsm_fig_drawn_text_box(text).adjusted(-3, -3, 3, 3).intersects(head))
                << where << " " << text.text.toStdString();
        // The figure's own areas are compared as well, since the check above uses the drawn text
        // and not the box the figure works with.
        EXPECT_FALSE(fig->fsm_name_box->area().intersects(fig->arrow->head_area())) << where;
        // The pen finds the curve, not the label, at the head.
        EXPECT_FALSE(fig->fsm_name_box->contains(fig->to_state_raster_point->raster())) << where;
    }
}

TEST(FsmTransitionDrawing, AStoredLabelStaysWhereItWasPut) {
    // On the arrow head: the shape (the project file, Undo) is used as it stands.
    const FSM_TRANSITION_SHAPE shape{{{140, 100}, {193, 60}, {246, 60}, {300, 100}}, {290, 104}, 1, 13};
    SIZED_STATE a{80, 56, {100, 100}};
    SIZED_STATE b{80, 56, {340, 100}};
    FSM_ROLE role{nullptr};
    a.raster_point(1)->set_raster(shape.control.first());
    b.raster_point(13)->set_raster(shape.control.last());
    FSM_TRANSITION line(&a, &b, &role, &shape);
    EXPECT_EQ(line.fsm_name_box->coord, QPoint(290, 104));
    // Reading the shape back must give what was put in, raster indexes included, or a layout would
    // change each time it was stored and restored.
    EXPECT_EQ(line.shape(), shape);
    // Setting the position directly also keeps it, even on the head.
    line.fsm_name_box->set_position(290, 104);
    EXPECT_EQ(line.fsm_name_box->coord, QPoint(290, 104));
}

TEST(FsmTransitionDrawing, SelectedFigureShowsItsControlPolygonASelectedStateOnlyRed) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    FSM_TRANSITION* fig = e.figure(e.transition(a, b, e.method(o, "pay")));
    ASSERT_TRUE(fig);

    // A selected end state colours the line red, but the control polygon and its handles belong to
    // the figure's own selection.
    e.figure(a)->is_selected = true;
    RECORDING_CANVAS by_state;
    fig->draw(by_state, 100);
    EXPECT_EQ(by_state.of_kind(DRAWN_PRIMITIVE::POLYLINE).size(), 1u);  // the curve only
    EXPECT_EQ(by_state.of_kind(DRAWN_PRIMITIVE::POLYLINE)[0].pen, COLOR_CST::red());
    EXPECT_EQ(by_state.of_kind(DRAWN_PRIMITIVE::POLYGON)[0].brush, COLOR_CST::red());
    // The name box takes over the highlight during drawing, though neither it nor the figure was
    // selected.
    EXPECT_TRUE(fig->fsm_name_box->is_selected);

    // The state is unselected again so that what follows comes from the figure's own flag.
    e.figure(a)->is_selected = false;
    fig->is_selected = true;
    RECORDING_CANVAS canvas;
    fig->draw(canvas, 200);
    const auto lines = canvas.of_kind(DRAWN_PRIMITIVE::POLYLINE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].pen, COLOR_CST::blue());
    EXPECT_EQ(lines[1].pen_style, Qt::DashLine);
    // The dashed line joins the four control points, while the curve drawn before it goes through
    // the samples.
    EXPECT_EQ(lines[1].points.size(), 4);
    const auto handles = canvas.of_kind(DRAWN_PRIMITIVE::RECTANGLE);
    ASSERT_EQ(handles.size(), 2u);
    const QPoint p2 = fig->polyline->point(2);
    // A handle is a square of 4 units around the control point, scaled by 2 at zoom 200: the
    // corner is (p2 - 2) * 2 and the side 8.
    EXPECT_EQ(handles[0].rect, QRect((p2.x() - 2) * 2, (p2.y() - 2) * 2, 8, 8));
    EXPECT_EQ(handles[0].brush, COLOR_CST::blue());
    // The label's tie to the middle of the curve.
    ASSERT_EQ(canvas.of_kind(DRAWN_PRIMITIVE::LINE).size(), 1u);
    // Index 5 is the middle of the eleven samples, scaled by 2 like the rest.
    EXPECT_EQ(canvas.of_kind(DRAWN_PRIMITIVE::LINE)[0].points[1], fig->bezier->discretisation[5] * 2);
}

TEST(FsmDbTransitions, OneFigurePerOrderedPairSharedByItsMethods) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    MM_TRANSITION* t1 = e.transition(a, b, e.method(o, "pay"));
    MM_TRANSITION* t2 = e.transition(a, b, e.method(o, "ship"));
    MM_TRANSITION* back = e.transition(b, a, e.method(o, "undo"));
    MM_TRANSITION* loop = e.transition(a, a, e.method(o, "poke"));
    FSM_STATE* fa = e.figure(a);
    FSM_STATE* fb = e.figure(b);
    FSM_TRANSITION* fig = e.figure(t1);
    ASSERT_TRUE(fig);
    EXPECT_EQ(e.figure(t2), fig);
    EXPECT_NE(e.figure(back), fig);
    // A loop starts and ends in the same state but must be listed there once, or it would be drawn
    // and moved twice.
    EXPECT_EQ(fa->transition_list.count(), 3);  // a->b, b->a, the loop once
    EXPECT_EQ(fb->transition_list.count(), 2);
    EXPECT_EQ(e.figure(loop)->from_state, e.figure(loop)->to_state);
    FSM_ROLE* role = e.fsm_db.current_fsm_role;
    EXPECT_EQ(role->name_list.count(), 3);
    // Two methods give two text lines, plus 5 units.
    EXPECT_EQ(fig->fsm_name_box->height(), 2 * QFontMetrics(FSM_NAME_BOX::font()).height() + 5);

    // The raster points are kept now, because the figure is about to leave and they are checked on
    // the states afterwards.
    FSM_RASTER_POINT* start = fig->from_state_raster_point;
    FSM_RASTER_POINT* end = fig->to_state_raster_point;
    e.remove().delete_element(t1, true, true);
    // The figure stays as long as one transition is left in it; the deletion of the second takes
    // it out of both states.
    EXPECT_EQ(e.figure(t2), fig);
    e.remove().delete_element(t2, true, true);
    EXPECT_FALSE(fa->transition_list.has(fig));
    EXPECT_FALSE(fb->transition_list.has(fig));
    EXPECT_FALSE(start->occupied);
    EXPECT_FALSE(end->occupied);
    // The figure is still read after it has left the states, so its object must outlive its
    // removal.
    EXPECT_FALSE(role->name_list.has(fig->fsm_name_box.get()));
    EXPECT_EQ(role->name_list.count(), 2);
}

// A figure of many transitions (the loop of a life cycle over every method
// its object type acquires) answers for each of them through deletions,
// Undo and Redo, and drops the ones that left it, label lines included.
TEST(FsmDbTransitions, AFigureOfManyTransitionsKnowsEachOfThemThroughChanges) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* a = e.state(f, "a");
    std::vector<MM_TRANSITION*> loops;
    for (int i = 0; i < 40; ++i) loops.push_back(e.transition(a, a, e.method(o, QStringLiteral("m%1").arg(i))));
    FSM_TRANSITION* fig = e.figure(loops.front());
    ASSERT_TRUE(fig);
    // The list is taken as the truth, and the two quicker answers, the figure's own and the
    // state's lookup, must agree with it for every transition, deleted ones included.
    auto check = [&](const char* step) {
        for (MM_TRANSITION* t : loops) {
            const bool listed = std::find(fig->mm_transition_list.begin(), fig->mm_transition_list.end(), t) !=
                                fig->mm_transition_list.end();
            EXPECT_EQ(fig->holds(t), listed) << step << " " << t->method->name().toStdString();
            EXPECT_EQ(e.figure(a)->transition_by_mm_element(t), listed ? fig : nullptr) << step;
        }
    };
    check("made");
    EXPECT_EQ(fig->mm_transition_list.size(), 40u);
    // The deletions take the last, the first and two neighbours from the middle, so the remaining
    // entries shift in different ways; 40 - 4 = 36 are left.
    for (int i : {39, 0, 17, 18}) e.remove().delete_element(loops[std::size_t(i)], true, true);
    check("deleted");
    EXPECT_EQ(fig->mm_transition_list.size(), 36u);
    e.undo();
    check("undone");
    e.redo();
    check("redone");
    // The same transition twice in the list, then once: still held.
    fig->add_mm_transition(loops[5]);
    fig->remove_mm_transition(loops[5]);
    // A membership record kept beside the list must not drop the transition at the first removal
    // while one entry is still listed.
    check("twice, then once");
    EXPECT_TRUE(fig->holds(loops[5]));
}

// The same machine built with the label placement held and without: the
// labels wait while it is held, and the release leaves every figure where
// placing it at each change would have.
TEST(FsmDbTransitions, HeldLabelPlacementEndsWhereEveryStepWouldHavePlacedIt) {
    // Both engines go through the same steps, so the hold is the only difference between the two
    // results.
    auto build = [](FSM_ENGINE& e, bool held, QPoint* waiting_label) {
        MM_OBJECT_TYPE* o = e.o_type("Order");
        MM_ROLE_FSM* f = e.machine(o, "life");
        MM_STATE* a = e.state(f, "a");
        MM_STATE* b = e.state(f, "b");
        e.fsm_db.set_state_center(b, QPoint(160, 150));  // close: the head nears the label
        std::vector<MM_METHOD*> methods;
        for (const char* name : {"pay", "ship", "undo", "poke"}) methods.push_back(e.method(o, name));
        // The optional makes the hold depend on the flag and keeps it alive until the lambda
        // returns, where its destruction releases the placement.
        std::optional<FSM_LABEL_PLACEMENT_HOLD> hold;
        if (held) hold.emplace(&e.fsm_db);
        MM_TRANSITION* first = nullptr;
        for (MM_METHOD* m : methods) {
            MM_TRANSITION* t = e.transition(a, b, m);
            if (!first) first = t;
            e.transition(a, a, m);
            e.transition(b, a, m);
        }
        // This loop is made and deleted while placement is held, so the release must cope with a
        // label whose figure has already gone.
        e.remove().delete_element(e.transition(b, b, methods[0]), true, true);
        // The position has to be read here, before the hold ends with this scope; it is still (0,
        // 0).
        if (held && waiting_label) *waiting_label = e.figure(first)->fsm_name_box->coord;
    };
    FSM_ENGINE every_step, held;
    build(every_step, false, nullptr);
    QPoint waiting;
    build(held, true, &waiting);
    EXPECT_EQ(waiting, QPoint()) << "a held label is placed only at the release";
    auto labels = [](FSM_ENGINE& e) {
        std::vector<std::pair<QPoint, QString>> out;
        // The two engines have different objects, so labels are matched by state names and not by
        // pointers.
        for (FSM_NAME_BOX* box : e.fsm_db.current_fsm_role->name_list)
            out.emplace_back(box->coord, box->fsm_transition->from_state->mm_element->name() + ">" +
                                             box->fsm_transition->to_state->mm_element->name());
        return out;
    };
    EXPECT_EQ(labels(held), labels(every_step));
    // The pairs a>b, a>a and b>a remain; the count also keeps two empty lists from passing as
    // equal.
    EXPECT_EQ(labels(held).size(), 3u);
}

TEST(FsmDbTransitions, UndoPutsCurvesAndLabelsBackWhereTheyWere) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    MM_TRANSITION* t1 = e.transition(a, b, e.method(o, "pay"));
    MM_TRANSITION* t2 = e.transition(a, b, e.method(o, "ship"));
    e.transition(b, b, e.method(o, "poke"));
    FSM_TRANSITION* fig = e.figure(t1);
    // The curve and the label are moved by hand so that a figure placed afresh on Undo would
    // differ from the captured layout.
    fig->bezier->set_control_point_2({250, 20});
    fig->bezier->set_control_point_3({300, 30});
    fig->fsm_name_box->move_by(7, 70);
    // Moving control points can change which raster points the ends use, so the role is laid out
    // before the capture; otherwise a later layout could differ from it.
    FSM_DB::layout_role(e.fsm_db.current_fsm_role);
    const FSM_LAYOUT before = e.fsm_db.capture_layout();

    // One of two methods, then the whole state with its lines.
    e.remove().delete_element(t2, true, true);
    e.undo();
    EXPECT_EQ(e.fsm_db.capture_layout(), before);
    e.remove().delete_element(b, true, true);
    ASSERT_TRUE(e.error().no_error()) << e.error().error_type.toStdString();
    ASSERT_FALSE(e.figure(t1));
    e.undo();
    // A layout after Undo must change nothing, which shows that the restored points and raster
    // ends agree with each other.
    FSM_DB::layout_role(e.fsm_db.current_fsm_role);
    EXPECT_EQ(e.fsm_db.capture_layout(), before);
    e.redo();
    e.undo();
    EXPECT_EQ(e.fsm_db.capture_layout(), before);
}

// The label lists a figure's methods in order: one taken away and brought
// back by Undo, or again by Redo after its removal is redone, is listed where
// it was.
TEST(FsmDbTransitions, UndoPutsAMethodBackInItsPlaceOnTheLabel) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    MM_TRANSITION* t1 = e.transition(a, b, e.method(o, "pay"));
    MM_TRANSITION* t2 = e.transition(a, b, e.method(o, "ship"));
    MM_TRANSITION* t3 = e.transition(a, b, e.method(o, "bill"));
    FSM_TRANSITION* fig = e.figure(t1);
    const std::vector<MM_TRANSITION*> order{t1, t2, t3};
    ASSERT_EQ(fig->mm_transition_list, order);
    // The three rounds take the first, middle and last entry. Each ends with the original order,
    // so the next one starts from the same list.
    for (MM_TRANSITION* t : order) {
        e.remove().delete_element(t, true, true);
        e.undo();
        EXPECT_EQ(fig->mm_transition_list, order) << t->display_name().toStdString();
        // Redo removes the transition again, and the second Undo must find its old place once more
        // instead of adding it at the end.
        e.redo();
        e.undo();
        EXPECT_EQ(fig->mm_transition_list, order) << t->display_name().toStdString();
    }
}

TEST(FsmDbTransitions, GroupDragMovesEachLineOnceAndSelfLoopsWithTheirState) {
    FSM_ENGINE e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    FSM_TRANSITION* line = e.figure(e.transition(a, b, e.method(o, "pay")));
    FSM_TRANSITION* loop = e.figure(e.transition(a, a, e.method(o, "poke")));
    FSM_ROLE* role = e.fsm_db.current_fsm_role;
    const QPoint line_p2 = line->polyline->point(2), loop_p2 = loop->polyline->point(2);
    // The rectangle covers both states and both figures, so the line could be moved by either end
    // as well as by its own selection.
    ASSERT_GT(role->select_in_rectangle(0, 0, 2000, 2000), 0);
    ASSERT_TRUE(line->is_selected && loop->is_selected);
    role->move_selection(30, 40);
    // A line moved once for each selected end would be off by (60, 80) instead of (30, 40).
    EXPECT_EQ(line->polyline->point(2), line_p2 + QPoint(30, 40));
    EXPECT_EQ(loop->polyline->point(2), loop_p2 + QPoint(30, 40));
    // After the drag the label stands where the rule puts it, 20 right of and 20 below the sample
    // with index 4 of the moved curve.
    EXPECT_EQ(line->fsm_name_box->coord, line->bezier->discretisation[4] + QPoint(20, 20));
}

}  // namespace
