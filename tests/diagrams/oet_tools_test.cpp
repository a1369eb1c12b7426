/*
 * Drives the tools of the object-event table's window with Qt mouse and key events, and checks
 * what they do to the model, the table, the dialogs and the status texts. A shared view struct
 * builds an engine with a small model and links it to a table through an observer, so that edits
 * in the model reach the cells. Tests name a point by its row, column or cell in diagram units,
 * and helpers scale it to the drawing area before the event is sent. After an edit, settle() has
 * to run before the table or its picture is relied on. Editing tests compare text dumps taken
 * before the edit, after it, and after undo and redo.
 */
#include "diagrams/figures/oet.h"
#include "diagrams/figures/sub_view_model.h"
#include "diagrams/oet_tools.h"
#include "diagrams/oet_w.h"
#include "editing/create_evh.h"
#include "editing/update_evh.h"
#include "diagrams/figures/oet_steps.h"
#include "tests/diagrams/edg_tools_support.h"
#include "tests/support/deadlines.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Adds the owned methods the add-method dialog would make.
class OET_DIALOGS : public ACTING_DIALOGS {
public:
    // Only the add-method dialog is answered here, and the other kinds go to the base class. The
    // call is recorded first, then the method is created at once, as if the user had confirmed the
    // dialog.
    void open_dialog(ELEMENT_DIALOG kind, QObject* window, MM_ELEMENT* first, MM_ELEMENT* second) override {
        if (kind != ELEMENT_DIALOG::add_method) return ACTING_DIALOGS::open_dialog(kind, window, first, second);
        calls.push_back({kind, first, second});
        // The row's event comes first and the column's object type second. With the two exchanged,
        // both casts would give null.
        evh->create_evh->create_owned_method(0, 'M', dynamic_cast<MM_EVENT*>(first),
                                             dynamic_cast<MM_OBJECT_TYPE*>(second));
    }
};

// Members are built from top to bottom, and several initialisers read members above them: the view
// needs the steps, the window needs the engine and the table, and da and tb come from the window.
// Destruction runs the other way, so the window goes before the table it shows.
struct OET_VIEW {
    // The dialogs outlive the engine, which closes their open windows.
    OET_DIALOGS dialogs;
    ENGINE_FIXTURE engine;
    DRAW_HOOKS steps = make_diagram_steps();
    std::unique_ptr<SUB_VIEW_MODEL> view = SUB_VIEW_MODEL::make_main_view(steps);
    OET& table = *view->oet;
    OET_W w{nullptr, engine.evh.get(), view->oet};
    OET_DA* da = w.da();
    OET_TB* tb = w.tb();
    MM_OBJECT_TYPE* customer = nullptr;
    MM_OBJECT_TYPE* order = nullptr;
    MM_EVENT* pay = nullptr;
    MM_EVENT* ship = nullptr;

    OET_VIEW() {
        dialogs.evh = engine.evh.get();
        engine.evh->dialogs = &dialogs;
        // The draw handler is attached before the first element is created. The table is filled
        // through these notifications alone, so anything created earlier would have no row or
        // column.
        engine.evh->add_observer(view->draw_evh);
        CREATE_EVH* c = engine.evh->create_evh;
        c->create_o_type(0, "Customer", "cr_Customer", "end_Customer");
        c->create_o_type(0, "Order", "cr_Order", "end_Order");
        customer = engine.evh->retrieve_evh->o_type_by_name("Customer");
        order = engine.evh->retrieve_evh->o_type_by_name("Order");
        pay = c->add_event(0, "pay", true);
        ship = c->add_event(0, "ship", true);
        c->add_event(0, "cancel", true);
        // Order owns a method for ship, and through the dependency Customer acquires it. Tests
        // thus start with one owned and one acquired cell in the same row.
        c->create_owned_method(0, 'M', ship, order);
        c->create_dependency(0, customer, order, 4, "places");
        if (MM_DEPENDENCY* d = engine.evh->mm_db->dependency_list.first()) c->acquire_dependent_methods(d);
        settle();
        // The set-up edits count as saved, so a test that reads the modified flag sees only what
        // its own events changed.
        engine.evh->history->mark_saved();
        w.form->resize(900, 700);
        w.form->show();
        // Events sent to the drawing area need a window that is on screen. EXPECT is used because
        // the ASSERT macros cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.form, test::hang_ms));
    }
    // The engine is declared before the view and so outlives it. The handler has to be detached
    // here, while both exist, or the engine would keep a pointer into a destroyed view.
    ~OET_VIEW() { engine.evh->remove_observer(view->draw_evh); }

    // Idle work runs first and the redraw second, so that the picture shows the state after that
    // work.
    void settle() {
        engine.window.go_idle();
        da->redraw();
    }
    MM_EVENT* event(const QString& name) {
        for (MM_EVENT* e : engine.evh->mm_db->event_list)
            if (e->name() == name) return e;
        return nullptr;
    }
    // Points of the table, in diagram units.
    QPoint cell_point(MM_METHOD* m) {
        // A missing cell is reported and the point falls back to (0, 0). The test then goes on
        // with a click in the empty corner instead of reading through a null pointer.
        OET_METHOD* cell = table.cell_of(m, true);
        EXPECT_NE(cell, nullptr);
        return cell ? QPoint(cell->center_x(), cell->center_y()) : QPoint();
    }
    // A column is 40 wide, so 20 from its left edge is its middle, well away from the border
    // pixels shared with its neighbours.
    QPoint column_head(MM_OBJECT_TYPE* o) {
        OET_O_TYPE* c = table.o_type_of(o);
        return QPoint(c->x() + 20, table.o_type_header.y() + 5);
    }
    QPoint row_head(MM_EVENT* e) {
        OET_EVENT* r = table.event_of(e);
        return QPoint(table.event_header.x() + 5, r->center_y());
    }
    // The point where a column and a row meet, whether or not a cell stands there. Tests use it to
    // reach an empty place.
    QPoint crossing(MM_OBJECT_TYPE* o, MM_EVENT* e) {
        return QPoint(table.o_type_of(o)->x() + 20, table.event_of(e)->center_y());
    }
    // With acquired false this returns the first method of any other kind, not strictly an owned
    // one. It returns null when the object type has no such method for the event.
    MM_METHOD* method_of(MM_OBJECT_TYPE* o, MM_EVENT* e, bool acquired) {
        for (MM_METHOD* m : engine.evh->mm_db->method_list)
            if (m->in_o_type() == o && m->for_event() == e &&
                (dynamic_cast<MM_ACQUIRED_METHOD*>(m) != nullptr) == acquired)
                return m;
        return nullptr;
    }
    void choose(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Points are worked out anew for each click and scaled by the current zoom. A stored point
    // would be wrong once columns or rows have moved.
    void click(QPoint p) { QTest::mouseClick(da, Qt::LeftButton, {}, da->zoomed(p)); }
    void hover(QPoint p) { QTest::mouseMove(da, da->zoomed(p)); }
    QString status() { return engine.window.status_texts.empty() ? QString() : engine.window.status_texts.back(); }
    QStringList column_order() {
        QStringList out;
        for (OET_O_TYPE* c : table.o_type_header.o_types) out << c->mm_element->name();
        return out;
    }
    QStringList row_order() {
        QStringList out;
        for (OET_EVENT* r : table.event_header.events) out << r->mm_element->name();
        return out;
    }
    QString model_text() { return dump_model(*engine.evh->mm_db); }
};

TEST(OetTools, StatusTextsNameWhatLiesUnderThePointer) {
    OET_VIEW v;
    // Before the pointer has moved the text uses capital "N/A", while a place with nothing under
    // it gives the small "n/a" seen below.
    EXPECT_EQ(v.w.status_text(), "Object: N/A - Event: N/A - Method: N/A");
    MM_EVENT* cr_order = v.ship;
    MM_METHOD* m = v.method_of(v.order, cr_order, false);
    ASSERT_NE(m, nullptr);
    v.hover(v.cell_point(m));
    EXPECT_EQ(v.status(), "Object: Order - Event: ship - Method: " + m->name());

    // The point (1, 1) lies in the corner above the rows and to the left of the columns, so none
    // of the three lookups finds anything.
    v.hover({1, 1});
    EXPECT_EQ(v.status(), "Object: n/a - Event: n/a - Method: n/a");

    // Ten below the last row the x coordinate still falls in a column. The status names the column
    // there although there is no event.
    const int below = v.table.height() + 10;
    v.hover({v.column_head(v.customer).x(), below});
    EXPECT_EQ(v.status(), "Object: Customer - Event: n/a - Method: n/a");

    v.hover(v.crossing(v.customer, v.pay));
    EXPECT_EQ(v.status(), "Object: Customer - Event: pay - Method: n/a");
}

TEST(OetTools, AddMethodToolAsksForTheRowAndColumnAndUndoes) {
    OET_VIEW v;
    v.choose(v.tb->create_method_b);
    const QString before = v.model_text();
    const QString table_before = v.table.layout_dump();
    v.click(v.crossing(v.order, v.pay));
    v.settle();
    // Asserted because the next lines index the first call. The count also shows that one click
    // asks only once.
    ASSERT_EQ(v.dialogs.calls.size(), 1u);
    EXPECT_EQ(v.dialogs.calls[0].first, v.pay);
    EXPECT_EQ(v.dialogs.calls[0].second, v.order);
    MM_METHOD* m = v.method_of(v.order, v.pay, false);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(v.table.cell_of(m, true), nullptr);
    const QString after = v.model_text();
    const QString table_after = v.table.layout_dump();
    // A single undo must take back all that the click caused. The table dump is compared as well
    // as the model, since a leftover cell or a shifted row would not show in the model text.
    ASSERT_TRUE(v.engine.evh->history->undo());
    v.settle();
    EXPECT_EQ(v.model_text(), before);
    EXPECT_EQ(v.table.layout_dump(), table_before);
    ASSERT_TRUE(v.engine.evh->history->redo());
    v.settle();
    EXPECT_EQ(v.model_text(), after);
    EXPECT_EQ(v.table.layout_dump(), table_after);

    v.click({1, 1});
    EXPECT_EQ(v.dialogs.calls.size(), 1u) << "outside a row and a column nothing opens";
}

TEST(OetTools, AliasToolErrorsAndAliasOnAndOff) {
    OET_VIEW v;
    v.choose(v.tb->alias_b);
    // The corner has no cell and the owned method is of the wrong kind, so these two clicks give
    // the two errors in that order and change nothing.
    v.click({1, 1});
    MM_METHOD* owned = v.method_of(v.order, v.ship, false);
    v.click(v.cell_point(owned));
    ASSERT_EQ(v.dialogs.errors.size(), 2u);
    EXPECT_EQ(v.dialogs.errors[0], "Error|" + OET_ALIAS_TOOL::no_cell_msg());
    EXPECT_EQ(v.dialogs.errors[1], "Error|" + OET_ALIAS_TOOL::not_acquired_msg());
    EXPECT_EQ(OET_ALIAS_TOOL::no_cell_msg(),
              "You have to click on the acquired method you want to create an alias for.");
    EXPECT_EQ(OET_ALIAS_TOOL::not_acquired_msg(), "You didn't select an acquired method.");

    auto* acquired = dynamic_cast<MM_ACQUIRED_METHOD*>(v.method_of(v.customer, v.ship, true));
    ASSERT_NE(acquired, nullptr) << "the master acquires the dependent's methods";
    // The alias name is set through the engine and not by the tool, so that the first valid click
    // meets a method that already has one.
    v.engine.evh->update_evh->modify_alias(acquired, QStringLiteral("send"));
    v.settle();
    ASSERT_TRUE(acquired->has_alias_name());
    const QString with_alias = v.model_text();
    v.click(v.cell_point(acquired));
    v.settle();
    EXPECT_FALSE(acquired->has_alias_name()) << "one click takes the alias away";
    const QString without_alias = v.model_text();
    // Only the model is compared here, so no settle() is needed between undo and redo.
    ASSERT_TRUE(v.engine.evh->history->undo());
    EXPECT_EQ(v.model_text(), with_alias);
    ASSERT_TRUE(v.engine.evh->history->redo());
    EXPECT_EQ(v.model_text(), without_alias);

    // The next click asks the engine for a new alias name.
    const std::size_t asked = v.dialogs.asked_titles.size() + v.dialogs.errors.size();
    v.click(v.cell_point(acquired));
    EXPECT_EQ(v.dialogs.asked_titles.size() + v.dialogs.errors.size(), asked + 1);
}

TEST(OetTools, DeleteToolDeletesTheCellsMethodNotTheColumn) {
    OET_VIEW v;
    MM_METHOD* m = v.method_of(v.customer, v.pay, false);
    // If the set-up left Customer without a method of its own for pay, one is made here. It is
    // created before the dumps are taken, so it belongs to the state that undo must restore.
    if (!m) {
        v.engine.evh->create_evh->create_owned_method(0, 'M', v.pay, v.customer);
        v.settle();
        m = v.method_of(v.customer, v.pay, false);
    }
    ASSERT_NE(m, nullptr);
    v.choose(v.tb->delete_b);
    // One prepared answer, given as yes, for the single confirmation this deletion is expected to
    // ask for.
    v.dialogs.deletion_answers = {true};
    const QString before = v.model_text();
    const QString table_before = v.table.layout_dump();
    v.click(v.cell_point(m));
    v.settle();
    EXPECT_EQ(v.method_of(v.customer, v.pay, false), nullptr);
    // The click point lies in a cell and in a column at the same time. The tool must take the
    // cell's method and leave the object type alone.
    EXPECT_NE(v.table.o_type_of(v.customer), nullptr);
    const QString after = v.model_text();
    ASSERT_TRUE(v.engine.evh->history->undo());
    v.settle();
    EXPECT_EQ(v.model_text(), before);
    EXPECT_EQ(v.table.layout_dump(), table_before);
    ASSERT_TRUE(v.engine.evh->history->redo());
    EXPECT_EQ(v.model_text(), after);

    const QString now = v.model_text();
    v.click({1, 1});
    v.settle();
    EXPECT_EQ(v.model_text(), now) << "the empty corner deletes nothing";
}

TEST(OetTools, SwitchToolSwapsHeadersOfOneKindOnly) {
    OET_VIEW v;
    v.choose(v.tb->switch_b);
    const QStringList columns = v.column_order();
    ASSERT_EQ(columns, (QStringList{"Customer", "Order"}));
    // The first click only marks the header in red. The second click on another header of the same
    // kind completes the pair, swaps the two and clears the marks.
    v.click(v.column_head(v.customer));
    EXPECT_EQ(v.table.o_type_of(v.customer)->select_color, COLOR_CST::red());
    v.click(v.column_head(v.order));
    EXPECT_EQ(v.column_order(), (QStringList{"Order", "Customer"}));
    EXPECT_EQ(v.table.o_type_of(v.customer)->select_color, COLOR_CST::black());

    // A column, then a row: nothing swapped, both stay marked.
    const QStringList rows = v.row_order();
    // The tool now holds one mark of each kind, which makes no pair. Both stay until a later click
    // gives two headers of one kind.
    v.click(v.column_head(v.order));
    v.click(v.row_head(v.pay));
    EXPECT_EQ(v.column_order(), (QStringList{"Order", "Customer"}));
    EXPECT_EQ(v.row_order(), rows);
    EXPECT_EQ(v.table.o_type_of(v.order)->select_color, COLOR_CST::red());
    EXPECT_EQ(v.table.event_of(v.pay)->select_color, COLOR_CST::red());

    // The same row twice: the order stays and the marks go.
    v.click(v.row_head(v.pay));
    EXPECT_EQ(v.row_order(), rows);
    EXPECT_EQ(v.table.event_of(v.pay)->select_color, COLOR_CST::black());
    // The column mark was not part of the pair of rows but is cleared with it, so the next switch
    // starts with no marks left over.
    EXPECT_EQ(v.table.o_type_of(v.order)->select_color, COLOR_CST::black());
}

TEST(OetTools, PenMarksARowAndTheArrowKeysMoveIt) {
    OET_VIEW v;
    // No button has been pressed yet, so the pen is the tool the drawing area starts with.
    auto* pen = dynamic_cast<OET_PEN_TOOL*>(v.da->active_tool());
    ASSERT_NE(pen, nullptr);
    const QStringList rows = v.row_order();
    // The mark is moved down twice from the top, which takes at least three rows.
    ASSERT_GE(rows.size(), 3);
    MM_EVENT* first = v.event(rows[0]);
    v.click(v.row_head(first));
    EXPECT_EQ(pen->last_clicked_oet_event, v.table.event_of(first));
    EXPECT_FALSE(v.engine.window.modified);

    QTest::keyClick(v.da, Qt::Key_Up);
    EXPECT_EQ(v.row_order(), rows) << "the first row cannot move up";
    EXPECT_TRUE(v.engine.window.modified) << "marked modified all the same";
    // Two steps down take the first row from index 0 to index 2, as moved(0, 2) does in the
    // expected list. The second key works only if the row is still marked after the first.
    QTest::keyClick(v.da, Qt::Key_Down);
    QTest::keyClick(v.da, Qt::Key_Down);
    QStringList moved = rows;
    moved.move(0, 2);
    EXPECT_EQ(v.row_order(), moved) << "the mark stays after a move";
    QTest::keyClick(v.da, Qt::Key_Left);
    EXPECT_EQ(v.row_order(), moved) << "no column is marked";
    // A key that is not an arrow drops the mark: the pen forgets the row and its colour returns to
    // black.
    QTest::keyClick(v.da, Qt::Key_A);
    EXPECT_EQ(pen->last_clicked_oet_event, nullptr);
    EXPECT_EQ(v.table.event_of(first)->select_color, COLOR_CST::black());

    // The pen is one object for the area, kept across other tools.
    v.choose(v.tb->alias_b);
    v.choose(v.tb->pen_b);
    EXPECT_EQ(v.da->active_tool(), pen);
}

TEST(OetTools, PenReleaseOnACellOpensTheMethodWindow) {
    OET_VIEW v;
    MM_METHOD* m = v.method_of(v.order, v.ship, false);
    // The click sends a press and a release, and the method window must open once for the pair,
    // not once for each.
    v.click(v.cell_point(m));
    ASSERT_EQ(v.dialogs.element_windows.size(), 1u);
    EXPECT_EQ(v.dialogs.element_windows[0]->kind, ELEMENT_WINDOW_KIND::method_w);
    EXPECT_EQ(v.dialogs.element_windows[0]->element, m);
}

TEST(OetTools, RightReleaseDrawsOriginLinksOnlyForDerivedCells) {
    OET_VIEW v;
    MM_METHOD* owned = v.method_of(v.order, v.ship, false);
    MM_METHOD* acquired = v.method_of(v.customer, v.ship, true);
    ASSERT_NE(acquired, nullptr);
    v.settle();
    // The picture before any link is drawn serves as the reference. Later pictures are compared
    // with it pixel by pixel, so nothing else may change the drawing in between.
    const QImage clean = v.da->pixmap().toImage();
    QTest::mouseClick(v.da, Qt::RightButton, {}, v.cell_point(owned));
    EXPECT_EQ(v.da->pixmap().toImage(), clean) << "an owned method's chain is the method alone";
    // This cell's chain has two members, the acquired method and the owned one it comes from, so
    // there is a link to draw.
    QTest::mouseClick(v.da, Qt::RightButton, {}, v.cell_point(acquired));
    const QImage linked = v.da->pixmap().toImage();
    EXPECT_NE(linked, clean);
    // One pixel of exactly the link colour is enough, and both loops stop as soon as it is found.
    bool blue = false;
    for (int y = 0; y < linked.height() && !blue; ++y)
        for (int x = 0; x < linked.width() && !blue; ++x) blue = linked.pixelColor(x, y) == COLOR_CST::blue();
    EXPECT_TRUE(blue);
    QTest::mouseClick(v.da, Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_EQ(v.da->pixmap().toImage(), clean) << "outside every cell the links are cleared";
}

TEST(OetTools, CheckMethodsModeLocksTheBarAndRemovesComputedMethodsAfterwards) {
    OET_VIEW v;
    const QString before = v.model_text();
    v.choose(v.tb->check_methods_b);
    EXPECT_TRUE(v.engine.evh->create_evh->checking_methods);
    EXPECT_TRUE(v.tb->check_methods_b->isChecked());
    EXPECT_NE(dynamic_cast<OET_CHECK_METHODS_TOOL*>(v.da->active_tool()), nullptr);
    // These tools and exports are locked while the mode is on. A new button on the bar has to be
    // put in this list or the next one by hand, since the test does not look for buttons itself.
    for (QToolButton* b : {v.tb->pen_b, v.tb->create_method_b, v.tb->alias_b, v.tb->switch_b, v.tb->delete_b,
                           v.tb->create_object_b, v.tb->create_event_b, v.tb->exp_excell_b, v.tb->exp_paint_b})
        EXPECT_FALSE(b->isEnabled());
    // The check button itself has to stay enabled, since a second click on it is the way out of
    // the mode.
    for (QToolButton* b : {v.tb->check_methods_b, v.tb->hide_b, v.tb->print_b, v.tb->zoom_in_b})
        EXPECT_TRUE(b->isEnabled());

    // Cleared here so that the first text read below is the one shown on leaving the mode and not
    // one left from entering it.
    v.engine.window.status_texts.clear();
    v.choose(v.tb->check_methods_b);
    v.settle();
    EXPECT_FALSE(v.engine.evh->create_evh->checking_methods);
    ASSERT_GE(v.engine.window.status_texts.size(), 2u);
    EXPECT_EQ(v.engine.window.status_texts.front(), OET_TB::removing_computed_methods_text());
    EXPECT_EQ(OET_TB::removing_computed_methods_text(), "Removing computed methods");
    EXPECT_EQ(v.engine.window.status_texts.back(), QString());
    // Computed methods exist only while the mode is on. Entering and leaving it without an edit
    // must therefore give back the same model text.
    EXPECT_EQ(v.model_text(), before) << "every computed method and computer-added event is gone again";
    EXPECT_TRUE(v.tb->pen_b->isChecked());
    EXPECT_NE(dynamic_cast<OET_PEN_TOOL*>(v.da->active_tool()), nullptr);
    EXPECT_TRUE(v.tb->create_method_b->isEnabled());
}

TEST(OetTools, AnotherTableDropsTheMarksHeldInTheOldOne) {
    OET_VIEW v;
    auto* pen = dynamic_cast<OET_PEN_TOOL*>(v.da->active_tool());
    v.click(v.row_head(v.pay));
    // Without a mark to begin with, the null check after the change of table would prove nothing.
    ASSERT_NE(pen->last_clicked_oet_event, nullptr);
    {
        OET other;
        v.w.set_oet(&other);
        // The pen holds a plain pointer to a row of the table on show. It must be dropped when the
        // table changes, because that row may be destroyed with its table.
        EXPECT_EQ(pen->last_clicked_oet_event, nullptr);
        QTest::keyClick(v.da, Qt::Key_A);  // resets marks: nothing of the old table is touched
        // The first table is put back before the block ends. The other one is destroyed there, and
        // the window must not be left pointing at it.
        v.w.set_oet(&v.table);
    }
}

}  // namespace
