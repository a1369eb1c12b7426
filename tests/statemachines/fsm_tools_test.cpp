// The state-machine tools and the pen, driven by real pointer events on a
// drawing area under the offscreen platform.
#include "statemachines/fsm_tools.h"
#include "tests/statemachines/fsm_test_support.h"

#include <QMenu>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands up the engine, its main view and a shown drawing area, so a test can pick a tool by code,
// send mouse events and then read the outcome from the figures, the fake dialogs or the status
// texts. Members are destroyed in reverse order, so owner, which holds the scroll area, goes
// before the status list and the tools, and before the engine in the base. A member that the
// drawing area uses must therefore be declared above owner.
struct TOOL_FIXTURE : FSM_ENGINE {
    FSM_TOOLS tools;
    std::vector<QString> status;
    FSM_DA* area = nullptr;
    std::unique_ptr<QScrollArea> owner;
    MM_OBJECT_TYPE* o = nullptr;
    MM_ROLE_FSM* f = nullptr;

    TOOL_FIXTURE() {
        // Each status text is appended, so a test clears the list or looks at back() to see what
        // its own click reported.
        tools.set_status_text = [this](const QString& t) { status.push_back(t); };
        area = new FSM_DA(nullptr, evh.get(), fsm_db.area_port(), &tools);
        owner.reset(area->scrolled_w);
        owner->resize(800, 600);
        owner->show();
        o = o_type("Order");
        // The machine is created and selected last, so each test starts with "life" as the shown
        // machine and can click at once.
        f = machine(o, "life");  // its initial state at (75, 150)
    }
    void use(int code) { area->set_tool(code); }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(area, b, {}, p); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(area, b, {}, p); }
    void move(QPoint p) { QTest::mouseMove(area, p); }
    void click(QPoint p) {
        press(p);
        release(p);
    }
    // The halfway move gives the tool a motion event between the ends before it reaches the
    // target. With equal ends, as for a self-loop, all four events fall on one point.
    void drag(QPoint from, QPoint to) {
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }
    // Gives null unless the pen is the active tool, so use(TB_CST::pen_tool_code) has to come
    // first.
    FSM_PEN_TOOL* pen() { return dynamic_cast<FSM_PEN_TOOL*>(area->active_tool()); }
    // Figure coordinates, which match the area's pixels only while the zoom is unchanged; at zoom
    // 200 the caller doubles them.
    QPoint at(MM_STATE* s) { return figure(s)->center(); }
};

TEST(FsmTools, StateToolsRecordTheClickAndOpenTheirDialogs) {
    TOOL_FIXTURE t;
    struct CASE {
        int code;
        ELEMENT_DIALOG dialog;
    };
    for (const CASE& c : {CASE{TB_CST::state_tool_code, ELEMENT_DIALOG::name_state},
                          CASE{TB_CST::final_state_tool_code, ELEMENT_DIALOG::name_final_state}}) {
        // Cleared for each case so that the size of 1 below counts this click alone.
        t.dialogs.opened.clear();
        t.use(c.code);
        t.click({300, 320});
        ASSERT_EQ(t.dialogs.opened.size(), 1u);
        EXPECT_EQ(t.dialogs.opened[0], c.dialog);
        // Only opened was cleared, not opened_with, so the newest entry is taken from the back.
        EXPECT_EQ(t.dialogs.opened_with.back().first, t.f);
        EXPECT_EQ(t.fsm_db.last_clicked_coordinate, QPoint(300, 320));
    }
    // What the dialog then asks the engine for stands at the click.
    MM_STATE* s = t.state(t.f, "placed");
    // Without a click the first added state would stand at (275, 150), so this shows that the
    // recorded point decides the place.
    EXPECT_EQ(t.at(s), QPoint(300, 320));
    // Nothing happens while no machine is shown.
    t.fsm_db.set_current_fsm_role(nullptr);
    // The final-state tool from the last case is still active here, so an empty list means that it
    // declined the click.
    t.dialogs.opened.clear();
    t.click({10, 10});
    EXPECT_TRUE(t.dialogs.opened.empty());
}

TEST(FsmTools, InitialStateToolAddsOneInitialStateWithoutADialog) {
    TOOL_FIXTURE t;
    // Made directly through the engine because machine() would already add an initial state, and
    // the tool could then not add the first one.
    t.create().create_role_fsm(0, t.o, "fresh", false);
    auto* g = mm_as<MM_ROLE_FSM>(t.create().last_object);
    t.fsm_db.select_fsm_role(g);
    t.use(TB_CST::initial_state_tool_code);
    t.click({200, 220});
    ASSERT_EQ(g->state_list.count(), 1);
    EXPECT_EQ(g->state_list.first()->name(), "initial");
    EXPECT_EQ(t.at(g->state_list.first()), QPoint(200, 220));
    EXPECT_TRUE(t.dialogs.opened.empty());
    t.click({400, 220});
    EXPECT_EQ(g->state_list.count(), 1);  // the engine refuses a second one
    EXPECT_EQ(t.error().error_type, ERROR_CST::one_initial_state_msg());
    // A plain state first is refused by the engine too.
    t.create().create_role_fsm(0, t.o, "empty", false);
    auto* h = mm_as<MM_ROLE_FSM>(t.create().last_object);
    t.create().add_state(0, h, "early");
    EXPECT_EQ(t.error().error_type, ERROR_CST::no_initial_state_msg());
}

TEST(FsmTools, TransitionToolHandsTheStatePairToTheDialog) {
    TOOL_FIXTURE t;
    MM_STATE* init = t.f->state_list.first();
    MM_STATE* a = t.state(t.f, "a");
    t.use(TB_CST::transition_tool_code);
    // Both counts are taken before the gestures and compared after them, which shows that a drag
    // leaves nothing behind even when it opened a dialog.
    const int labels = t.fsm_db.current_fsm_role->name_list.count();
    const int free_a = t.figure(a)->free_raster_point_count();

    t.drag(t.at(init), {600, 500});  // to empty space
    EXPECT_TRUE(t.dialogs.opened.empty());
    t.drag(t.at(init), t.at(a));
    t.drag(t.at(a), t.at(a));  // a self-loop
    // Three drags but two dialogs: the one that ended on empty space opened none, so index 0 is
    // the pair init and a.
    ASSERT_EQ(t.dialogs.opened.size(), 2u);
    EXPECT_EQ(t.dialogs.opened[0], ELEMENT_DIALOG::add_method_to_transition);
    using PAIR = std::pair<MM_ELEMENT*, MM_ELEMENT*>;
    EXPECT_EQ(t.dialogs.opened_with[0], PAIR(init, a));
    EXPECT_EQ(t.dialogs.opened_with[1], PAIR(a, a));
    // No ghost label and no raster point taken by the gesture.
    EXPECT_EQ(t.fsm_db.current_fsm_role->name_list.count(), labels);
    EXPECT_EQ(t.figure(a)->free_raster_point_count(), free_a);
}

TEST(FsmTools, DeleteToolDeletesStatesAtOnceAndTransitionsAfterTheQuestion) {
    TOOL_FIXTURE t;
    MM_STATE* a = t.state(t.f, "a");
    MM_STATE* b = t.state(t.f, "b");
    MM_TRANSITION* t1 = t.transition(a, b, t.method(t.o, "pay"));
    MM_TRANSITION* t2 = t.transition(a, b, t.method(t.o, "ship"));
    // Both transitions run from a to b and share one line, so picking t1's figure also picks t2.
    FSM_TRANSITION* line = t.figure(t1);
    t.use(TB_CST::delete_tool_code);

    // On the label: the transition is picked, and "No" keeps everything.
    const QPoint label = line->fsm_name_box->coord + QPoint(2, -2);
    t.click(label);
    ASSERT_EQ(t.dialogs.questions.size(), 1u);
    EXPECT_EQ(t.dialogs.questions[0], "Are you sure you want to delete this transition?");
    EXPECT_TRUE(line->is_selected);
    EXPECT_EQ(a->transition_list.count(), 2);
    // "Yes" deletes every method of the figure.
    t.dialogs.question_rule = [](const QString&) { return QStringLiteral("Yes"); };
    t.click(label);
    EXPECT_EQ(a->transition_list.count(), 0);
    EXPECT_FALSE(t.figure(t1) || t.figure(t2));

    // Questions accumulate over the test, so the total so far is kept and must not grow when a
    // state is deleted.
    const std::size_t asked = t.dialogs.questions.size();
    t.click(t.at(b));
    EXPECT_EQ(t.evh->retrieve_evh->state_by_name("b", t.f), nullptr);
    EXPECT_EQ(t.dialogs.questions.size(), asked);  // no question for a state
    EXPECT_TRUE(t.dialogs.deletion_lists.empty());
}

TEST(FsmTools, DeletingTheShownMachine) {
    TOOL_FIXTURE t;
    fsm_delete_shown_machine(*t.area);
    EXPECT_FALSE(t.fsm_db.fsm_role_by_mm_element(t.f));
    EXPECT_EQ(t.area->current_fsm_role(), nullptr);
    // With no machine shown any more, the same call reports an error instead of deleting.
    fsm_delete_shown_machine(*t.area);
    ASSERT_EQ(t.dialogs.errors.size(), 1u);
    EXPECT_EQ(t.dialogs.errors[0], "Error|No state machines available");
}

TEST(FsmPen, PressSelectsAndExplainsRedStates) {
    TOOL_FIXTURE t;
    MM_STATE* a = t.state(t.f, "a");
    t.use(TB_CST::pen_tool_code);
    struct CASE {
        bool backward, forward;
        QString text;
    };
    for (const CASE& c : {CASE{false, false, "State is backward and forward inaccessible"},
                          CASE{false, true, "State is backward inaccessible"},
                          CASE{true, false, "State is forward inaccessible"}, CASE{true, true, ""}}) {
        a->set_backward_accessible(c.backward);
        a->set_forward_accessible(c.forward);
        t.status.clear();
        t.click(t.at(a));
        // A text is reported even for a fully accessible state, where it is empty; that replaces
        // an earlier explanation.
        ASSERT_FALSE(t.status.empty());
        EXPECT_EQ(t.status.back(), c.text);
        EXPECT_TRUE(t.figure(a)->is_selected);
        EXPECT_EQ(t.fsm_db.current_fsm_role->selected_state, t.figure(a));
    }
    t.click({700, 550});
    EXPECT_FALSE(t.figure(a)->is_selected);
}

TEST(FsmPen, DragsStatesLabelsAndControlPointsAndMarksTheProjectModified) {
    TOOL_FIXTURE t;
    MM_STATE* a = t.state(t.f, "a");
    MM_STATE* b = t.state(t.f, "b");
    FSM_TRANSITION* line = t.figure(t.transition(a, b, t.method(t.o, "pay")));
    t.use(TB_CST::pen_tool_code);
    t.window.modified = false;

    // The label moves with the pointer; a click on the line puts it back.
    t.fsm_db.layout();
    const QPoint label = line->fsm_name_box->coord;
    t.drag(label + QPoint(2, -2), label + QPoint(32, 48));
    // The grab point keeps its offset of (2, -2) from coord: the pointer goes from there to (32,
    // 48), so the label moves by (30, 50).
    EXPECT_EQ(line->fsm_name_box->coord, label + QPoint(30, 50));
    EXPECT_TRUE(t.window.modified);

    const QPoint from = t.at(b);
    t.drag(from, from + QPoint(40, 200));
    EXPECT_EQ(t.at(b), from + QPoint(40, 200));
    // b has moved, so the curve is laid out again before a point on it is clicked.
    t.fsm_db.layout();

    // Click the curve to arm, then drag its P2 handle.
    const QPoint on_curve = line->bezier->discretisation[3];
    t.click(on_curve);
    EXPECT_TRUE(t.pen()->bezier_moving);
    EXPECT_EQ(line->fsm_name_box->coord, line->bezier->discretisation[4] + QPoint(20, 20));
    // Read after the arming click, so the drag starts on the handle where it now stands.
    const QPoint p2 = line->polyline->point(2);
    t.drag(p2, p2 + QPoint(0, -60));
    EXPECT_EQ(line->polyline->point(2), p2 + QPoint(0, -60));
    // Arming lasts for one handle drag; the next one needs another click on the curve.
    EXPECT_FALSE(t.pen()->bezier_moving);
    EXPECT_FALSE(line->is_selected);
}

TEST(FsmPen, RubberBandSelectsAGroupThatTheNextDragMoves) {
    TOOL_FIXTURE t;
    MM_STATE* a = t.state(t.f, "a");  // at (275, 150)
    MM_STATE* b = t.state(t.f, "b");  // at (475, 150)
    t.use(TB_CST::pen_tool_code);
    // The band spans x 200 to 600 and y 100 to 200, which takes in a and b but not the initial
    // state at x 75.
    t.drag({200, 100}, {600, 200});
    EXPECT_TRUE(t.pen()->multiple_selection_on);
    EXPECT_TRUE(t.figure(a)->is_selected && t.figure(b)->is_selected);
    EXPECT_FALSE(t.figure(t.f->state_list.first())->is_selected);
    t.drag(t.at(a), t.at(a) + QPoint(10, 100));
    EXPECT_EQ(t.at(a), QPoint(285, 250));
    // Only a was grabbed, but b moves by the same (10, 100), from (475, 150) to (485, 250).
    EXPECT_EQ(t.at(b), QPoint(485, 250));
    EXPECT_FALSE(t.pen()->multiple_selection_on);
    // A band over empty ground ends group mode.
    t.drag({700, 500}, {750, 550});
    EXPECT_FALSE(t.pen()->multiple_selection_on);
}

TEST(FsmPen, ModifyPopupOnlyWhereTheMachineMayChange) {
    TOOL_FIXTURE t;
    MM_STATE* a = t.state(t.f, "a");
    MM_STATE* b = t.state(t.f, "b");
    FSM_TRANSITION* line = t.figure(t.transition(a, b, t.method(t.o, "pay")));
    t.use(TB_CST::pen_tool_code);
    std::vector<QPoint> shown;
    QString title, item;
    // Stands in for showing the menu: it records the place and the texts, then triggers the first
    // action at once, so the dialog is already open when right_click returns.
    t.pen()->show_popup = [&](QMenu& menu, QPoint at) {
        shown.push_back(at);
        title = menu.title();
        item = menu.actions().first()->text();
        menu.actions().first()->trigger();
    };
    auto right_click = [&](QPoint p) {
        t.press(p, Qt::RightButton);
        t.release(p, Qt::RightButton);
    };
    right_click(t.at(a));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(title, "Popup");
    EXPECT_EQ(item, "Modify");
    EXPECT_EQ(t.dialogs.opened.back(), ELEMENT_DIALOG::modify_state);
    right_click(line->bezier->discretisation[2]);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(t.dialogs.opened.back(), ELEMENT_DIALOG::add_method_to_transition);

    // At zoom 200 the popup opens at the pixel under the pointer.
    t.area->set_zoom_factor(200);
    t.area->redraw();
    // a stands at (275, 150), so the pointer goes to pixel (550, 300), and the popup is expected
    // at that pixel, not at the figure coordinate.
    right_click(t.at(a) * 2);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), t.at(a) * 2);

    // Calculated machine: states only; default machine: never.
    t.f->set_calculated();
    right_click(line->bezier->discretisation[2] * 2);
    // The count stays at 3 because the line of a calculated machine gives no popup.
    EXPECT_EQ(shown.size(), 3u);
    t.fsm_db.select_fsm_role(t.o->fsm_list.first());
    // Aimed at a state, not a line, since a state is where a calculated machine would still offer
    // the popup.
    right_click(t.at(t.o->fsm_list.first()->state_list.first()) * 2);
    EXPECT_EQ(shown.size(), 3u);
}

}  // namespace
