// The state-machine rows of a view's draw handler and the figure model as
// the drawing area sees it.
#include "diagrams/figures/sub_view_model.h"
#include "statemachines/figures/fsm_db_ports.h"
#include "statemachines/figures/fsm_draw_steps.h"
#include "statemachines/fsm_da.h"
#include "tests/statemachines/fsm_test_support.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Exercises the figure side of the state machines: model edits made through evh must reach a
// view's figures, and ports must let the drawing area and the layout code work on those figures.
// The fixture builds a main view and registers its draw handler as an observer of evh, so edits
// have to come after construction for the figures to follow. The first two tests share that path,
// one comparing figures with the model, the other reading sizes and selection through a drawing
// area. The last uses FSM_ENGINE instead and moves figures through the layout port.
struct VIEW_FIXTURE : ENGINE_FIXTURE {
    DRAW_HOOKS steps = make_figure_steps();
    std::unique_ptr<SUB_VIEW_MODEL> view;
    VIEW_FIXTURE() {
        view = SUB_VIEW_MODEL::make_main_view(steps);
        evh->add_observer(view->draw_evh);
    }
    // The destructor body runs before the members are destroyed, so the handler is unregistered
    // while the view that holds it still exists.
    ~VIEW_FIXTURE() { evh->remove_observer(view->draw_evh); }
    FSM_DB& fsm() { return *view->fsm_db; }
};

TEST(FsmView, DrawHandlerKeepsTheMachinesOfTheViewInStep) {
    VIEW_FIXTURE v;
    ASSERT_TRUE(v.view->fsm_db);
    v.evh->create_evh->create_o_type(0, "Order", "cr_Order", "end_Order");
    MM_OBJECT_TYPE* o = v.evh->retrieve_evh->o_type_by_name("Order");
    v.evh->create_evh->create_owned_method(0, 'C', v.evh->create_evh->add_event(0, "open", true), o);
    v.evh->create_evh->create_owned_method(0, 'M', v.evh->create_evh->add_event(0, "pay", true), o);
    MM_ROLE_FSM* def = o->fsm_list.first();
    FSM_ROLE* role = v.fsm().fsm_role_by_mm_element(def);
    ASSERT_TRUE(role);
    EXPECT_EQ(role->state_list.count(), def->state_list.count());
    int transitions = 0;
    for (MM_STATE* s : def->state_list)
        for (MM_TRANSITION* t : s->transition_list)
            if (t->from_state == s) {
                ++transitions;
                EXPECT_TRUE(v.fsm().transition_figure(t));
            }
    // Without this check the loop would pass even if the default machine had no transitions.
    EXPECT_GT(transitions, 0);

    // A user machine with a state and a transition, then gone again.
    v.evh->create_evh->create_role_fsm(0, o, "life", false);
    auto* f = mm_as<MM_ROLE_FSM>(v.evh->create_evh->last_object);
    v.evh->create_evh->add_initial_state(0, f, "initial");
    v.evh->create_evh->add_state(0, f, "a");
    MM_STATE* init = f->state_list.first();
    MM_STATE* a = f->state_list.last();
    MM_TRANSITION* t = v.evh->create_evh->add_transition(0, init, a, o->method_list.first());
    // Makes f the current machine, so the null check after its deletion tests that the selection
    // does not outlive it.
    v.fsm().select_fsm_role(f);
    ASSERT_TRUE(t && v.fsm().transition_figure(t)) << v.error().error_type.toStdString();
    v.evh->delete_evh->delete_element(t, true, true);
    EXPECT_FALSE(v.fsm().transition_figure(t));
    v.evh->delete_evh->delete_element(f, true, true);
    EXPECT_FALSE(v.fsm().fsm_role_by_mm_element(f));
    EXPECT_EQ(v.fsm().current_fsm_role, nullptr);
    // A refused change reaches no figure.
    v.evh->create_evh->add_state(0, def, "exists");
    EXPECT_FALSE(v.error().no_error());
    EXPECT_EQ(role->state_list.count(), def->state_list.count());
}

TEST(FsmView, DrawingAreaSizesAndDrawsTheShownMachine) {
    VIEW_FIXTURE v;
    v.evh->create_evh->create_o_type(0, "Order", "cr_Order", "end_Order");
    MM_OBJECT_TYPE* o = v.evh->retrieve_evh->o_type_by_name("Order");
    FSM_DB_PORT* port = v.fsm().area_port();
    auto* made = new FSM_DA(nullptr, v.evh.get(), port, nullptr);
    // Declared after v and therefore destroyed first, so the area goes while the port and evh it
    // was given still exist.
    std::unique_ptr<QScrollArea> owner(made->scrolled_w);  // owns the area
    FSM_DA& area = *made;
    EXPECT_EQ(area.content_width(), 0);  // nothing shown
    v.fsm().set_current_o_type(o);
    v.fsm().select_fsm_role(o->fsm_list.first());
    EXPECT_EQ(port->current_fsm_role(), o->fsm_list.first());
    EXPECT_EQ(port->current_o_type(), o);
    FSM_STATE* ended = v.fsm().state_figure(o->fsm_list.first()->state_list.last());
    EXPECT_GE(port->extent_right(), ended->right());
    area.set_zoom_factor(200);
    // The width is the right extent plus a margin of 50, scaled by the zoom: an extent of 400 at
    // 200 percent gives 900.
    EXPECT_EQ(area.content_width(), (port->extent_right() + 50) * 2);
    ended->is_selected = true;
    area.redraw();
    EXPECT_FALSE(area.pixmap().isNull());
    area.deselect_all();
    EXPECT_FALSE(ended->is_selected);
}

TEST(FsmView, LayoutPortPlacesAndRestoresAMachine) {
    FSM_ENGINE e;
    MM_ROLE_FSM* f = e.machine(e.o_type("Order"), "life");
    MM_STATE* a = e.state(f, "a");
    MM_STATE* b = e.state(f, "b");
    e.transition(a, b, e.method(f->o_type, "pay"));
    FSM_LAYOUT_PORT* port = e.fsm_db.layout_port();
    const FSM_LAYOUT before = e.fsm_db.capture_layout(f);
    auto memo = port->save_layout(f);
    port->place_states(f, {{a, 100, 300}, {b, 300, 300}});
    EXPECT_EQ(e.figure(a)->center(), QPoint(100, 300));
    // Point 1 of b lies on its right edge at centre height; a width of 80 would put it at (340,
    // 300).
    EXPECT_EQ(e.figure(b)->raster_point(1)->raster(), QPoint(300 + e.figure(b)->width() / 2, 300));
    port->restore_layout(f, *memo);
    EXPECT_EQ(e.fsm_db.capture_layout(f), before);
}

}  // namespace
