/*
 * Drives the tool bars of the diagram and state machine windows with real mouse clicks over a
 * recording test area. A click has to show in three places that must agree: the pressed button,
 * the tool code the area receives and the area's pointer. Zooming is followed through the area's
 * counters of layouts and drawings, and exporting through a port that logs its calls. Each test
 * builds its own bar and area, so nothing carries over from one to the next.
 */
#include "diagrams/edg_tb.h"
#include "statemachines/fsm_tb.h"
#include "diagrams/tool_cursors.h"
#include "tests/diagrams/draw_area_support.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The order of the members matters: the area is made before the bar that takes it, and the bar is
// destroyed before the area. Clearing the codes at the end drops whatever building the bar
// recorded, so a test sees only the codes of its own clicks.
struct EDG_BAR {
    OWNED_TEST_DA owned;
    TEST_DA* da = owned.da;
    EDG_TB tb{da, nullptr};
    EDG_BAR() { da->tool_codes.clear(); }
};

struct FSM_BAR {
    OWNED_TEST_DA owned;
    TEST_DA* da = owned.da;
    FSM_TB tb{da, nullptr};
    FSM_BAR() { da->tool_codes.clear(); }
};

// Returns every checked button rather than the first, so comparing with a list of one proves both
// that the button is pressed and that no other is. The result follows toggle_button_list, not the
// order on the bar.
std::vector<QToolButton*> pressed(const ANY_TB& tb) {
    std::vector<QToolButton*> out;
    for (QToolButton* b : tb.toggle_button_list)
        if (b->isChecked()) out.push_back(b);
    return out;
}

// The shape is tested first because only a bitmap cursor carries a pixmap to compare. The hot spot
// must be the picture's top left corner.
bool shows_picture(const QCursor& cursor, const char* key) {
    return cursor.shape() == Qt::BitmapCursor && cursor.hotSpot() == QPoint(0, 0) &&
           cursor.pixmap().toImage() == ICON_KEEPER::pixmap_by_name(QString::fromLatin1(key)).toImage();
}

TEST(ToolBar, NewBarsShowThePenPressedAndTheirTooltipsInOrder) {
    EDG_BAR edg;
    EXPECT_EQ(pressed(edg.tb), std::vector<QToolButton*>{edg.tb.pen_b});
    QStringList bar_order;
    // The widget of a separator's action is no QToolButton, so the cast gives null and the
    // separator is noted as a bar. This way the grouping is checked along with the order.
    for (QAction* a : edg.tb.actions())
        if (auto* b = qobject_cast<QToolButton*>(edg.tb.widgetForAction(a)))
            bar_order << b->toolTip();
        else
            bar_order << "|";
    EXPECT_EQ(bar_order, (QStringList{"Pen tool", "Add O-Type tool", "Add Dependency tool", "Add Inheritance tool",
                                      "Add Comment tool", "Delete tool", "|", "Export as image", "Print...", "|",
                                      "Zoom in", "Zoom out", "Zoom to normal size"}));
    EXPECT_EQ(edg.tb.toggle_button_list.size(), 6u);
    // The list of toggles has an order of its own: Delete comes first here, though it is the sixth
    // button on the bar.
    EXPECT_EQ(edg.tb.toggle_button_list.front(), edg.tb.delete_b);

    FSM_BAR fsm;
    EXPECT_EQ(pressed(fsm.tb), std::vector<QToolButton*>{fsm.tb.pen_b});
    QStringList fsm_order;
    for (QAction* a : fsm.tb.actions())
        if (auto* b = qobject_cast<QToolButton*>(fsm.tb.widgetForAction(a)))
            fsm_order << b->toolTip();
        else
            fsm_order << "|";
    EXPECT_EQ(fsm_order, (QStringList{"Pen tool", "Initial-state tool", "State tool", "Final-state tool",
                                      "Transition tool", "Delete state tool", "|", "Export as image", "Print...", "|",
                                      "Zoom in", "Zoom out", "Zoom to normal size"}));
}

TEST(ToolBar, EachToolButtonIsExclusiveAndGivesItsToolAndPointer) {
    EDG_BAR edg;
    struct CASE {
        QToolButton* button;
        int code;
        const char* picture;  // null: the standard arrow
    };
    // The pen comes last because it is pressed from the start: clicked first, it would change
    // nothing and record no code. After Delete, the click is a real switch back to code 0 and the
    // arrow.
    const CASE cases[] = {
        {edg.tb.o_type_b, 2, "O_type"},           {edg.tb.dependency_b, 3, "Dependency"},
        {edg.tb.inheritance_b, 4, "Inheritance"}, {edg.tb.comment_b, 5, "Comment"},
        {edg.tb.delete_b, 20, "Delete"},          {edg.tb.pen_b, 0, nullptr},
    };
    for (const CASE& c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(pressed(edg.tb), std::vector<QToolButton*>{c.button}) << c.code;
        EXPECT_EQ(edg.da->tool_codes.last(), c.code);
        if (c.picture)
            EXPECT_TRUE(shows_picture(edg.da->cursor(), c.picture)) << c.picture;
        else
            EXPECT_EQ(edg.da->cursor().shape(), Qt::ArrowCursor);
    }

    FSM_BAR fsm;
    // Delete and the pen keep the codes they have on the other bar, 20 and 0; the tools of this
    // bar use 50 to 53.
    const CASE fsm_cases[] = {
        {fsm.tb.initial_state_b, 51, "Initial_state"},
        {fsm.tb.state_b, 50, "State"},
        {fsm.tb.final_state_b, 52, "Final_state"},
        {fsm.tb.transition_b, 53, "Transition"},
        {fsm.tb.delete_b, 20, "Delete"},
        {fsm.tb.pen_b, 0, nullptr},
    };
    for (const CASE& c : fsm_cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(pressed(fsm.tb), std::vector<QToolButton*>{c.button}) << c.code;
        EXPECT_EQ(fsm.da->tool_codes.last(), c.code);
        if (c.picture) EXPECT_TRUE(shows_picture(fsm.da->cursor(), c.picture)) << c.picture;
    }
}

TEST(ToolBar, ClickingThePressedButtonKeepsItAndTheTool) {
    EDG_BAR edg;
    QTest::mouseClick(edg.tb.o_type_b, Qt::LeftButton);
    TOOL* tool = edg.da->active_tool();
    QTest::mouseClick(edg.tb.o_type_b, Qt::LeftButton);
    EXPECT_TRUE(edg.tb.o_type_b->isChecked());
    EXPECT_EQ(edg.da->active_tool(), tool);
    // The list was emptied when the bar was built, so a single 2 shows that the second click did
    // not activate the tool again.
    EXPECT_EQ(edg.da->tool_codes, QList<int>{2});
    EXPECT_FALSE(edg.tb.dont_enable);
}

// The steps are plain additions held within the bounds, so they need not undo each other: 25 less
// 25 would be 0 and is held at 1, and 1 plus 25 gives 26, not 25. The normal button sets 100
// whatever came before.
TEST(ToolBar, ZoomButtonsStepByTwentyFiveWithinTheBoundsAndRedraw) {
    EDG_BAR edg;
    edg.da->set_zoom_factor(25);
    // Each redraw lays the diagram out; its picture is drawn when it is
    // looked at.
    const int redraws = edg.da->layouts;
    QTest::mouseClick(edg.tb.zoom_out_b, Qt::LeftButton);
    EXPECT_EQ(edg.da->zoom_factor, 1);
    QTest::mouseClick(edg.tb.zoom_in_b, Qt::LeftButton);
    EXPECT_EQ(edg.da->zoom_factor, 26);
    QTest::mouseClick(edg.tb.zoom_normal_b, Qt::LeftButton);
    EXPECT_EQ(edg.da->zoom_factor, 100);
    // The starting count is read after the zoom was set to 25, so only the three clicks are
    // counted, which together lay the diagram out six times.
    EXPECT_EQ(edg.da->layouts - redraws, 6);
    const int draws = edg.da->draws;
    (void)edg.da->pixmap();
    EXPECT_EQ(edg.da->draws, draws + 1) << "the picture at the last zoom, drawn once";
    edg.da->set_zoom_factor(DRAW_AREA::max_zoom_factor);
    QTest::mouseClick(edg.tb.zoom_in_b, Qt::LeftButton);
    EXPECT_EQ(edg.da->zoom_factor, DRAW_AREA::max_zoom_factor);
}

TEST(ToolBar, ShowingAnotherViewDisablesTheEdgEditButtonsAndReturnsToThePen) {
    EDG_BAR edg;
    // Delete is pressed first so that the active tool is one of those about to be disabled; with
    // the pen active, the return to the pen would prove nothing.
    QTest::mouseClick(edg.tb.delete_b, Qt::LeftButton);
    edg.tb.disable_edit_tools();
    for (QToolButton* b :
         {edg.tb.o_type_b, edg.tb.dependency_b, edg.tb.inheritance_b, edg.tb.comment_b, edg.tb.delete_b})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(pressed(edg.tb), std::vector<QToolButton*>{edg.tb.pen_b});
    EXPECT_EQ(edg.da->tool_codes.last(), 0);
    EXPECT_EQ(edg.da->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(edg.tb.o_type_b, Qt::LeftButton);
    EXPECT_EQ(edg.da->tool_codes.last(), 0) << "an insensitive button does nothing";
    edg.tb.enable_edit_tools();
    for (QToolButton* b :
         {edg.tb.o_type_b, edg.tb.dependency_b, edg.tb.inheritance_b, edg.tb.comment_b, edg.tb.delete_b})
        EXPECT_TRUE(b->isEnabled());
}

TEST(ToolBar, StateMachineButtonsSwitchAsTheWindowAsks) {
    FSM_BAR fsm;
    FSM_TB& tb = fsm.tb;
    // Export and print belong to this group too, so disable_state_tools must turn them off, while
    // the pen and the zoom buttons stay usable.
    const std::vector<QToolButton*> tools = {tb.state_b,     tb.initial_state_b, tb.final_state_b, tb.transition_b,
                                             tb.exp_paint_b, tb.print_b,         tb.delete_b};
    tb.disable_state_tools();
    for (QToolButton* b : tools) EXPECT_FALSE(b->isEnabled());
    for (QToolButton* b : {tb.pen_b, tb.zoom_in_b, tb.zoom_out_b, tb.zoom_normal_b}) EXPECT_TRUE(b->isEnabled());
    // Switched off by hand, since disable_state_tools leaves the pen alone; only so can the test
    // see that enable_state_tools turns it on as well.
    tb.pen_b->setEnabled(false);
    tb.enable_state_tools();
    for (QToolButton* b : tools) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(tb.pen_b->isEnabled());
    // Called while all the tools are enabled, so the call itself must turn the editing tools off,
    // and not merely leave them as they were.
    tb.enable_view_buttons();
    for (QToolButton* b : {tb.state_b, tb.initial_state_b, tb.final_state_b, tb.transition_b, tb.delete_b})
        EXPECT_FALSE(b->isEnabled());
    for (QToolButton* b : {tb.exp_paint_b, tb.print_b, tb.pen_b}) EXPECT_TRUE(b->isEnabled());
}

// Stands in for the dialogs and notes which call came and for which area, so one list checks the
// kind, the order and the target of the requests.
class RECORDING_EXPORT : public DIAGRAM_EXPORT_PORT {
public:
    QStringList log;
    void export_image(DRAW_AREA& a) override { log << "image:" + a.image_file_name(); }
    void print(DRAW_AREA& a) override { log << "print:" + a.image_file_name(); }
    void export_tabbed_text(DRAW_AREA& a) override { log << "text:" + a.image_file_name(); }
};

TEST(ToolBar, ExportAndPrintGoToTheExportDialogsWhenThereAreAny) {
    EDG_BAR edg;
    QTest::mouseClick(edg.tb.exp_paint_b, Qt::LeftButton);  // nothing plugged in: nothing happens
    RECORDING_EXPORT port;
    // Set after the bar was built and already clicked once, so the bar has to look the port up at
    // each click rather than keep what it found at the start.
    edg.tb.da->export_port = &port;
    QTest::mouseClick(edg.tb.exp_paint_b, Qt::LeftButton);
    QTest::mouseClick(edg.tb.print_b, Qt::LeftButton);
    EXPECT_EQ(port.log, (QStringList{"image:_TEST", "print:_TEST"}));
    // Another area has its own (here none).
    EDG_BAR other;
    QTest::mouseClick(other.tb.exp_paint_b, Qt::LeftButton);
    EXPECT_EQ(port.log.size(), 2);
}

}  // namespace
