/*
 * Drives one sub view window over two sets of figures, a main view held by pointer and a second
 * one named Orders, and checks what reaches the edg and oet windows it contains. Figures arrive
 * through the engine: creating an object type notifies the main view's observer, and the idle step
 * follows before a test looks at the result.
 */
#include "diagrams/sub_view.h"
#include "diagrams/figures/oet_steps.h"
#include "tests/diagrams/edg_tools_support.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the view goes before the two models it points to, and
// the engine goes last.
struct TWO_VIEWS {
    ENGINE_FIXTURE engine;
    DRAW_HOOKS steps = make_diagram_steps();
    std::unique_ptr<SUB_VIEW_MODEL> main_view = SUB_VIEW_MODEL::make_main_view(steps);
    SUB_VIEW_MODEL other{QStringLiteral("Orders"), steps};
    SUB_VIEW view{main_view.get(), nullptr, engine.evh.get()};
    TWO_VIEWS() {
        engine.evh->add_observer(main_view->draw_evh);
        main_view->edg_db->set_last_clicked_coordinate({200, 100});
        engine.evh->create_evh->create_o_type(0, "Order", "cr_Order", "end_Order");
        engine.window.go_idle();
    }
    // Runs before the members are destroyed, so the engine lets go of the observer while main_view
    // still owns it.
    ~TWO_VIEWS() { engine.evh->remove_observer(main_view->draw_evh); }
};

TEST(WindowsSubView, FirstRedrawMakesTheEdgActiveAndClearsItsSelection) {
    TWO_VIEWS v;
    EXPECT_EQ(v.view.actieve_view, nullptr);
    EDG_O_TYPE* box = *v.main_view->edg_db->o_type_list.begin();
    box->select();
    v.view.redraw_active_view();
    EXPECT_EQ(v.view.actieve_view, v.view.edg_w.get());
    EXPECT_FALSE(box->is_selected);
    // The drawing is as wide as its rightmost figure plus a margin of 50.
    EXPECT_EQ(v.view.edg_w->da()->pixmap().width(), box->right() + 50);
}

TEST(WindowsSubView, ShowModelHandsEveryWindowTheViewsFiguresAndKeepsToolAndZoom) {
    TWO_VIEWS v;
    v.view.set_oet_active();
    QTest::mouseClick(v.view.edg_w->tb()->comment_b, Qt::LeftButton);
    v.view.edg_w->da()->set_zoom_factor(150);
    v.view.show_model(&v.other);
    EXPECT_EQ(v.view.sub_view_model, &v.other);
    EXPECT_EQ(v.view.edg_w->da()->edg_db, v.other.edg_db);
    EXPECT_EQ(v.view.edg_w->edg_db, v.other.edg_db);
    EXPECT_EQ(v.view.oet_w->da()->oet, v.other.oet);
    EXPECT_EQ(v.view.actieve_view, v.view.oet_w.get());
    EXPECT_EQ(v.view.edg_w->da()->zoom_factor, 150);
    EXPECT_TRUE(v.view.edg_w->tb()->comment_b->isChecked());
    // Going back to the first model shows that switching leaves its figures in place.
    v.view.show_model(v.main_view.get());
    EXPECT_EQ(v.view.edg_w->da()->edg_db, v.main_view->edg_db);
}

TEST(WindowsSubView, BusyTwiceIdleOnceOverEveryWindow) {
    TWO_VIEWS v;
    v.view.set_busy();
    // Busy does not nest: a single set_idle below must undo both calls.
    v.view.set_busy();
    for (DRAW_W* w : {static_cast<DRAW_W*>(v.view.edg_w.get()), static_cast<DRAW_W*>(v.view.oet_w.get())}) {
        EXPECT_EQ(w->da()->cursor().shape(), Qt::WaitCursor);
        EXPECT_FALSE(w->tb()->isEnabled());
        EXPECT_TRUE(w->da()->drawing_disabled);
    }
    v.view.set_idle();
    for (DRAW_W* w : {static_cast<DRAW_W*>(v.view.edg_w.get()), static_cast<DRAW_W*>(v.view.oet_w.get())}) {
        EXPECT_EQ(w->da()->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(w->tb()->isEnabled());
        EXPECT_FALSE(w->da()->drawing_disabled);
        EXPECT_FALSE(w->da()->events_blocked());
    }
}

}  // namespace
