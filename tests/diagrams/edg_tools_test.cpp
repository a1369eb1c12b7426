/*
 * Drives the diagram window's tools with synthetic mouse events and checks that the model and the
 * drawn figures agree. A test builds its own view, picks a tool through its toolbar button (the
 * pen is active from the start), queues the names the dialogs will return and then presses or
 * drags in diagram coordinates. settle() has to run before results that depend on idle work or a
 * redraw are read. Tests of undo take model_text() and layout() just before the gesture and
 * compare against both afterwards. The pen tests share a fixed scene of three boxes and one
 * dependency.
 */
#include "diagrams/edg_pen_tool.h"
#include "diagrams/edg_tools.h"
#include "tests/diagrams/edg_tools_support.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The point in the middle of a dependency's first segment.
QPoint on_line(const EDG_POLYLINE& line) { return (line.point(1) + line.point(2)) / 2; }

TEST(EdgTools, ObjectTypeIsPlacedAtThePressPointAtAnyZoomAndUndoes) {
    EDG_VIEW v;
    EXPECT_TRUE(v.tb->pen_b->isChecked());
    EXPECT_NE(dynamic_cast<EDG_PEN_TOOL*>(v.da->active_tool()), nullptr);
    v.choose(v.tb->o_type_b);
    ASSERT_NE(dynamic_cast<EDG_O_TYPE_TOOL*>(v.da->active_tool()), nullptr);

    const QString model_before = v.model_text();
    const QStringList layout_before = v.layout();
    v.dialogs.names = {"Order"};
    // Press and release points differ on purpose, so the centre checked below shows which of the
    // two the tool kept for the new box.
    v.drag({150, 120}, {320, 300});
    v.settle();
    ASSERT_EQ(v.dialogs.calls.size(), 1u);
    EXPECT_EQ(v.dialogs.calls[0].kind, ELEMENT_DIALOG::name_o_type);
    ASSERT_NE(v.figure_of("Order"), nullptr);
    EXPECT_EQ(v.figure_of("Order")->center(), QPoint(150, 120)) << "the press point, not the release point";
    v.expect_undo_redo_round_trip(model_before, layout_before);

    // The factor is a percentage. Helpers still take diagram points and scale them through px(),
    // so (400, 90) is pressed at pixel (800, 180) while the box must still be centred at (400, 90)
    // in the diagram.
    v.da->set_zoom_factor(200);
    v.dialogs.names = {"Invoice"};
    v.click({400, 90});
    v.settle();
    ASSERT_NE(v.figure_of("Invoice"), nullptr);
    EXPECT_EQ(v.figure_of("Invoice")->center(), QPoint(400, 90));

    // The scripted dialog tests isNull(), so only a null QString cancels; an empty but non-null
    // string would go on to create an element.
    v.dialogs.names = {QString()};  // the user cancels: nothing is made
    const QString before_cancel = v.model_text();
    v.click({600, 400});
    v.settle();
    EXPECT_EQ(v.model_text(), before_cancel);
}

TEST(EdgTools, CommentIsPlacedAtThePressPoint) {
    EDG_VIEW v;
    v.choose(v.tb->comment_b);
    const QString model_before = v.model_text();
    const QStringList layout_before = v.layout();
    v.dialogs.names = {"Orders are paid in advance"};
    v.click({300, 200});
    v.settle();
    // Asserted rather than expected, because the next line dereferences begin() and needs an entry
    // there.
    ASSERT_EQ(v.db().comment_list.count(), 1);
    EXPECT_EQ((*v.db().comment_list.begin())->center(), QPoint(300, 200));
    v.expect_undo_redo_round_trip(model_before, layout_before);
}

TEST(EdgTools, DependencyAndInheritanceAreDrawnByDraggingBetweenBoxes) {
    EDG_VIEW v;
    EDG_O_TYPE* customer = v.box("Customer", {150, 100});
    EDG_O_TYPE* order = v.box("Order", {150, 350});
    EDG_O_TYPE* rush = v.box("RushOrder", {450, 350});

    v.choose(v.tb->dependency_b);
    // From a box to empty space: no dialog, and the band is gone.
    v.drag(customer->center(), {600, 100});
    // open_dialog records a call before it looks at the queued names, so an empty list proves that
    // no dialog opened, not merely that one was cancelled.
    EXPECT_TRUE(v.dialogs.calls.empty());
    // The pixel lies on the path of the drag, which ran along y = 100 from x = 150 to x = 600, so
    // a leftover band would show here.
    EXPECT_EQ(v.da->pixmap().toImage().pixelColor(v.px({400, 100})), QColor(Qt::white));

    QString model_before = v.model_text();
    QStringList layout_before = v.layout();
    v.dialogs.names = {"places"};
    v.drag(customer->center(), order->center());
    v.settle();
    ASSERT_EQ(v.dialogs.calls.size(), 1u);
    EXPECT_EQ(v.dialogs.calls[0].kind, ELEMENT_DIALOG::new_dependency);
    EXPECT_EQ(v.dialogs.calls[0].first, customer->mm_element);
    EXPECT_EQ(v.dialogs.calls[0].second, order->mm_element);
    ASSERT_EQ(v.db().dependency_list.count(), 1);
    EDG_DEPENDENCY* line = *v.db().dependency_list.begin();
    // The box where the drag began becomes the master and the one where it ended the dependent.
    EXPECT_EQ(line->master, customer);
    EXPECT_EQ(line->dependent, order);
    v.expect_undo_redo_round_trip(model_before, layout_before);

    // Pressing and releasing on one box offers it as master and dependent;
    // the engine's rules decide.
    v.dialogs.names = {QString()};
    v.click(order->center());
    // Cancelled dialogs are counted too, so calls grows to 2 although nothing was created.
    ASSERT_EQ(v.dialogs.calls.size(), 2u);
    EXPECT_EQ(v.dialogs.calls[1].first, order->mm_element);
    EXPECT_EQ(v.dialogs.calls[1].second, order->mm_element);

    v.choose(v.tb->inheritance_b);
    // Both snapshots are taken again because the dependency is now part of the scene; undoing the
    // inheritance must leave it in place.
    model_before = v.model_text();
    layout_before = v.layout();
    v.dialogs.names = {"is_a"};
    // The drag runs from subtype to supertype, yet the dialog receives the supertype first. That
    // is the reverse of the dependency tool, which passes the boxes in drag order.
    v.drag(rush->center(), order->center());
    v.settle();
    ASSERT_EQ(v.dialogs.calls.size(), 3u);
    EXPECT_EQ(v.dialogs.calls[2].kind, ELEMENT_DIALOG::name_inheritance);
    EXPECT_EQ(v.dialogs.calls[2].first, order->mm_element) << "super type first";
    EXPECT_EQ(v.dialogs.calls[2].second, rush->mm_element);
    ASSERT_EQ(v.db().inheritance_list.count(), 1);
    v.expect_undo_redo_round_trip(model_before, layout_before);
}

TEST(EdgTools, DeleteToolHitPriorityAndEmptySpace) {
    EDG_VIEW v;
    EDG_O_TYPE* customer = v.box("Customer", {150, 100});
    EDG_O_TYPE* order = v.box("Order", {150, 400});
    v.engine.evh->create_evh->create_dependency(0, customer->mm_element, order->mm_element, 4, "places");
    // New figures are centred on the last clicked coordinate, so setting it to the box's centre
    // makes the comment overlap the box.
    v.db().set_last_clicked_coordinate(customer->center());
    v.engine.evh->create_evh->create_comment(0, "over the box");
    v.settle();
    ASSERT_EQ(v.db().comment_list.count(), 1);
    v.choose(v.tb->delete_b);

    // A press on empty space, then a release: nothing goes.
    const QString start = v.model_text();
    v.click({600, 600});
    v.settle();
    EXPECT_EQ(v.model_text(), start);

    // The dependency line: only the dependency goes.
    EDG_DEPENDENCY* line = *v.db().dependency_list.begin();
    QString model_before = v.model_text();
    QStringList layout_before = v.layout();
    // Polyline points count from 1, and on_line() takes the middle of points 1 and 2, which here
    // falls between the two boxes.
    v.click(on_line(line->master_polyline()));
    v.settle();
    EXPECT_EQ(v.db().dependency_list.count(), 0);
    EXPECT_TRUE(v.model().dependency_list.is_empty());
    EXPECT_EQ(v.db().o_type_list.count(), 2);
    v.expect_undo_redo_round_trip(model_before, layout_before);

    // The comment lies over the box: the box is picked, dragged, deleted.
    v.dialogs.deletion_answers = {true};
    // The round trip above ended with a redo, so the dependency is already deleted in this
    // snapshot.
    model_before = v.model_text();
    layout_before = v.layout();
    v.drag(customer->center(), customer->center() + QPoint(30, 10));
    v.settle();
    // Looked up by name rather than through customer, since that pointer must not be relied on
    // once its figure is deleted.
    EXPECT_EQ(v.figure_of("Customer"), nullptr);
    EXPECT_EQ(v.db().comment_list.count(), 1);

    // After a deletion, a press on empty space still deletes nothing.
    const QString after = v.model_text();
    // Guards against the tool keeping the figure picked by the previous press and acting on it
    // again at this release.
    v.click({600, 600});
    v.settle();
    EXPECT_EQ(v.model_text(), after);
    // A single undo must bring Customer back, which also shows that the click on empty space added
    // no history step of its own.
    ASSERT_TRUE(v.engine.evh->history->undo());
    v.settle();
    EXPECT_EQ(v.model_text(), model_before);
    ASSERT_NE(v.figure_of("Customer"), nullptr);
}

TEST(EdgTools, RightButtonAndDoubleClicksDoNothingInTheEditingTools) {
    EDG_VIEW v;
    EDG_O_TYPE* order = v.box("Order", {200, 200});
    for (QToolButton* b : {v.tb->o_type_b, v.tb->dependency_b, v.tb->inheritance_b, v.tb->comment_b, v.tb->delete_b}) {
        v.choose(b);
        const QString before = v.model_text();
        // Sent through QTest directly because the view's own press and click helpers use the left
        // button only.
        QTest::mouseClick(v.da, Qt::RightButton, {}, v.px(order->center()));
        QTest::mouseDClick(v.da, Qt::RightButton, {}, v.px(order->center()));
        v.settle();
        EXPECT_EQ(v.model_text(), before) << b->toolTip().toStdString();
        // is_contract is the flag a right press toggles under the pen; the editing tools must
        // leave it alone.
        EXPECT_FALSE(order->is_contract);
    }
    EXPECT_TRUE(v.dialogs.calls.empty());
}

// ---- Pen ----------------------------------------------------------------

struct PEN_VIEW : EDG_VIEW {
    // Base class and members are built before the constructor body, so the window is shown and the
    // dialogs are connected when these boxes are made, and the boxes exist when the dependency is.
    EDG_O_TYPE* customer = box("Customer", {150, 100});
    EDG_O_TYPE* order = box("Order", {150, 400});
    EDG_O_TYPE* product = box("Product", {500, 100});
    EDG_DEPENDENCY* places = nullptr;
    PEN_VIEW() {
        engine.evh->create_evh->create_dependency(0, customer->mm_element, order->mm_element, 4, "places");
        settle();
        places = *db().dependency_list.begin();
    }
    // Null whenever a tool other than the pen is active.
    EDG_PEN_TOOL* pen() { return dynamic_cast<EDG_PEN_TOOL*>(da->active_tool()); }
    // Names come in the order of o_type_list, not in the order of selection: picking Product and
    // then Customer still gives Customer, Product.
    std::vector<QString> selected_boxes() {
        std::vector<QString> out;
        for (EDG_O_TYPE* o : db().o_type_list)
            if (o->is_selected) out.push_back(o->mm_element->name());
        return out;
    }
};

TEST(EdgPen, SelectsByPointByCtrlClickAndByRubberBand) {
    PEN_VIEW v;
    ASSERT_NE(v.pen(), nullptr);
    v.click(v.customer->center());
    EXPECT_EQ(v.selected_boxes(), std::vector<QString>{"Customer"});
    v.click(v.product->center());
    EXPECT_EQ(v.selected_boxes(), std::vector<QString>{"Product"}) << "a plain click replaces the selection";

    // Control is pressed and released before the mouse click, which itself carries no modifier.
    // Multiple selection is therefore a state held by the pen until something ends it.
    QTest::keyClick(v.da, Qt::Key_Control);
    EXPECT_TRUE(v.pen()->multiple_selection_on);
    v.click(v.customer->center());
    EXPECT_EQ(v.selected_boxes(), (std::vector<QString>{"Customer", "Product"}));
    EXPECT_FALSE(v.pen()->multiple_selection_on) << "a release that moved nothing ends it";

    v.click({800, 600});
    EXPECT_TRUE(v.selected_boxes().empty()) << "empty space clears and selects nothing";

    // A band dragged up and to the left around Customer and Product.
    v.drag({700, 200}, {50, 40});
    // The band covers x 50 to 700 and y 40 to 200. Customer at (150, 100) and Product at (500,
    // 100) lie inside, while Order at y = 400 does not.
    EXPECT_EQ(v.selected_boxes(), (std::vector<QString>{"Customer", "Product"}));
    // The mode stays on after a band so that the next press on a selected box can drag the whole
    // group.
    EXPECT_TRUE(v.pen()->multiple_selection_on);
    EXPECT_FALSE(v.pen()->draw_rect);
    EXPECT_FALSE(v.places->is_selected) << "the line's centre lies outside the band";
}

TEST(EdgPen, BandThenDragMovesTheWholeSelectionAndEndsIt) {
    PEN_VIEW v;
    v.drag({700, 200}, {50, 40});
    ASSERT_EQ(v.selected_boxes().size(), 2u);
    const QPoint c0 = v.customer->center();
    const QPoint p0 = v.product->center();
    const QPoint o0 = v.order->center();
    v.drag(c0, c0 + QPoint(30, 10), 3);
    // Read without settle(): box centres move during the drag itself, and only the attached lines
    // wait for the redraw.
    EXPECT_EQ(v.customer->center(), c0 + QPoint(30, 10));
    EXPECT_EQ(v.product->center(), p0 + QPoint(30, 10));
    EXPECT_EQ(v.order->center(), o0);
    EXPECT_FALSE(v.pen()->multiple_selection_on);
    EXPECT_TRUE(v.engine.window.modified) << "a drag marks the project modified";
    // With the mode ended by the drag, a plain click replaces the group instead of adding to it.
    v.click(v.order->center());
    EXPECT_EQ(v.selected_boxes(), std::vector<QString>{"Order"});
}

TEST(EdgPen, DraggingABoxMovesItAndItsLine) {
    PEN_VIEW v;
    const QPoint c0 = v.customer->center();
    const QPoint end0 = v.places->master_polyline().first_point();
    v.drag(c0, c0 + QPoint(30, 10), 4);
    v.settle();
    EXPECT_EQ(v.customer->center(), c0 + QPoint(30, 10));
    EXPECT_NE(v.places->master_polyline().first_point(), end0) << "the line follows at the redraw";
    EXPECT_EQ(v.selected_boxes(), std::vector<QString>{"Customer"});
}

TEST(EdgPen, BendIsInsertedFollowsThePointerAndIsStraightenedAtRelease) {
    PEN_VIEW v;
    const QPoint mid = on_line(v.places->master_polyline());
    // Pulled well aside: the bend stays.
    v.drag(mid, mid + QPoint(80, 0), 4);
    v.settle();
    // The straight line had two points; the drag inserted a third between them, which is now point
    // 2.
    ASSERT_EQ(v.places->master_polyline().count(), 3);
    EXPECT_EQ(v.places->master_polyline().point(2), mid + QPoint(80, 0));
    EXPECT_TRUE(v.places->is_selected);

    // Dragged back onto the straight line: removed at the release.
    const QPoint bend = v.places->master_polyline().point(2);
    const QPoint a = v.places->master_polyline().point(1);
    const QPoint b = v.places->master_polyline().point(3);
    // The target is one unit off the exact middle, so the release has to accept a nearly straight
    // bend, not just a perfectly collinear one.
    v.drag(bend, (a + b) / 2 + QPoint(1, 0), 3);
    v.settle();
    EXPECT_EQ(v.places->master_polyline().count(), 2);
}

TEST(EdgPen, RightPressCollapsesAndExpandsDoubleClickOpensTheWindow) {
    PEN_VIEW v;
    const QString before = v.model_text();
    QTest::mouseClick(v.da, Qt::RightButton, {}, v.px(v.order->center()));
    EXPECT_TRUE(v.order->is_contract);
    QTest::mouseClick(v.da, Qt::RightButton, {}, v.px(v.order->center()));
    EXPECT_FALSE(v.order->is_contract);
    QTest::mouseClick(v.da, Qt::RightButton, {}, v.px({800, 600}));
    EXPECT_EQ(v.model_text(), before);

    v.double_click(v.order->center());
    // A double-click arrives as an ordinary click followed by the double press; exactly one window
    // shows that the leading click opened none.
    ASSERT_EQ(v.dialogs.element_windows.size(), 1u);
    EXPECT_EQ(v.dialogs.element_windows[0]->kind, ELEMENT_WINDOW_KIND::o_type_w);
    EXPECT_EQ(v.dialogs.element_windows[0]->element, v.order->mm_element);

    v.double_click(on_line(v.places->master_polyline()));
    ASSERT_EQ(v.dialogs.element_windows.size(), 2u);
    EXPECT_EQ(v.dialogs.element_windows[1]->kind, ELEMENT_WINDOW_KIND::dependency_d);

    v.double_click({800, 600});
    EXPECT_EQ(v.dialogs.element_windows.size(), 2u) << "empty space opens nothing";
}

TEST(EdgPen, ChoosingAnotherToolDeselectsOnlyTheBoxes) {
    PEN_VIEW v;
    v.click(v.customer->center());
    // Selected directly, because a plain click on the line would replace the selection of
    // Customer.
    v.places->select();
    v.choose(v.tb->delete_b);
    EXPECT_TRUE(v.selected_boxes().empty());
    EXPECT_TRUE(v.places->is_selected);
}

TEST(EdgArea, ExtentIsTheRightmostBoxPlusTheMarginZoomed) {
    EDG_VIEW v;
    EDG_O_TYPE* b = v.box("Order", {300, 100});
    const int right = b->right();
    EXPECT_EQ(v.da->content_width(), right + 50);
    v.da->set_zoom_factor(50);
    // The margin is added before scaling and shrinks with the zoom. A right edge of 340 gives 390
    // at full size and 195 at 50 percent, whereas adding the margin afterwards would give 220.
    EXPECT_EQ(v.da->content_width(), (right + 50) / 2);
    EXPECT_EQ(v.da->content_height(), (b->bottom() + 50) / 2);
}

}  // namespace
