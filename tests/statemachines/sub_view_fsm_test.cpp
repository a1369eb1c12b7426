// The state machines of a sub-view: which it shows, and that its rebuild on
// every model change keeps their layout, lets deleted parts go and gets them
// back exactly on Undo.
#include "diagrams/figures/sub_view_evh.h"
#include "tests/statemachines/fsm_test_support.h"

#include <gtest/gtest.h>

namespace {

// The engine of the main view plus one sub-view of chosen object types.
struct SUB_VIEW_ENGINE : FSM_ENGINE {
    std::unique_ptr<SUB_VIEW_MODEL> sub;
    FSM_DB* sub_fsm = nullptr;

    void show(const std::vector<MM_OBJECT_TYPE*>& o_types) {
        auto handler = std::make_unique<SUB_VIEW_EVH>(db.get());
        SUB_VIEW_EVH* h = handler.get();
        sub = std::make_unique<SUB_VIEW_MODEL>(QStringLiteral("Part"), steps, std::move(handler));
        h->set_sub_view_model(sub.get());
        h->add_element_with_related(o_types);
        h->observe(evh.get());
        sub_fsm = sub->fsm_db;
    }
    ~SUB_VIEW_ENGINE() { sub.reset(); }
};

QStringList state_names(const FSM_ROLE* role) {
    QStringList out;
    for (const FSM_STATE* s : role->state_list) out << s->mm_element->name();
    return out;
}

}  // namespace

TEST(SubViewFsm, RebuildKeepsTheMachinesLayoutAndUndoBringsBackWhatWasDeleted) {
    SUB_VIEW_ENGINE e;
    MM_OBJECT_TYPE* a = e.o_type("A");
    MM_OBJECT_TYPE* b = e.o_type("B");
    MM_ROLE_FSM* fa = e.machine(a, "life");
    MM_ROLE_FSM* fb = e.machine(b, "other");
    MM_STATE* initial = e.evh->retrieve_evh->state_by_name("initial", fa);
    MM_STATE* s1 = e.state(fa, "s1");
    MM_STATE* s2 = e.state(fa, "s2");
    MM_METHOD* m1 = e.method(a, "e1", 'C');
    MM_METHOD* m2 = e.method(a, "e2");
    MM_METHOD* m3 = e.method(a, "e3");
    MM_TRANSITION* t1 = e.transition(initial, s1, m1);
    e.transition(s1, s2, m2);
    e.transition(s1, s2, m3);  // shares the figure of s1 -> s2
    e.transition(s2, s1, m3);
    ASSERT_EQ(e.error().error_type, QString());

    e.show({a});
    ASSERT_NE(e.sub_fsm, nullptr);
    ASSERT_NE(e.sub_fsm, &e.fsm_db);
    // Only the machines of the shown object types (its default life cycle
    // too), in the model's order.
    std::vector<MM_ROLE_FSM*> of_a;
    for (FSM_ROLE* r : e.sub_fsm->fsm_role_list) of_a.push_back(r->mm_element);
    EXPECT_EQ(of_a, a->fsm_list.items());
    ASSERT_EQ(of_a.back(), fa);
    FSM_ROLE* role = e.sub_fsm->fsm_role_by_mm_element(fa);
    EXPECT_EQ(e.sub_fsm->fsm_role_by_mm_element(fb), nullptr);
    EXPECT_EQ(state_names(role), QStringList({"initial", "s1", "s2"}));
    ASSERT_NE(e.sub_fsm->transition_figure(t1), nullptr);
    e.sub_fsm->select_fsm_role(fa);

    // The user's layout in the sub-view: moved states, a bent curve, a moved
    // label. The main view keeps its own.
    const FSM_LAYOUT main_before = e.fsm_db.capture_layout();
    e.sub_fsm->set_state_center(s1, {420, 330});
    e.sub_fsm->set_state_center(s2, {700, 90});
    FSM_LAYOUT changed = e.sub_fsm->capture_layout(fa);
    FSM_TRANSITION_SHAPE& curve = changed.transitions.at({s1, s2});
    curve.control[1] += QPoint(30, 140);
    curve.control[2] += QPoint(-20, 160);
    curve.label = {555, 444};
    e.sub_fsm->apply_layout(changed);
    const FSM_LAYOUT moved = e.sub_fsm->capture_layout(fa);
    ASSERT_EQ(moved.states.at(s1), QPoint(420, 330));
    ASSERT_EQ(moved.transitions.at({s1, s2}).label, QPoint(555, 444));
    EXPECT_EQ(e.fsm_db.capture_layout(), main_before);

    // Model changes rebuild the view; every figure stays where it was.
    e.method(a, "e4");
    e.method(b, "f1");
    EXPECT_EQ(e.sub->fsm_db, e.sub_fsm);
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), moved);
    EXPECT_EQ(e.sub_fsm->current_fsm_role, role);
    EXPECT_EQ(state_names(role), QStringList({"initial", "s1", "s2"}));

    // A new state of the machine comes; one of the other machine does not.
    MM_STATE* s3 = e.state(fa, "s3");
    e.state(fb, "elsewhere");
    EXPECT_EQ(state_names(role), QStringList({"initial", "s1", "s2", "s3"}));
    EXPECT_EQ(e.sub_fsm->fsm_role_list.size(), of_a.size());
    e.undo();
    e.undo();
    EXPECT_EQ(e.sub_fsm->state_figure(s3), nullptr);
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), moved);

    // A deleted state leaves with its transitions; the rest stays put.
    e.remove().delete_element(s2, true, true);
    ASSERT_EQ(e.error().error_type, QString());
    EXPECT_EQ(state_names(role), QStringList({"initial", "s1"}));
    const FSM_LAYOUT without = e.sub_fsm->capture_layout(fa);
    EXPECT_EQ(without.states.size(), 2u);
    EXPECT_EQ(without.transitions.size(), 1u);
    EXPECT_EQ(without.states.at(s1), QPoint(420, 330));

    // Undo returns the figures exactly: places, curves, labels, list order.
    e.undo();
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), moved);
    EXPECT_EQ(state_names(role), QStringList({"initial", "s1", "s2"}));
    FSM_TRANSITION* shared =
        e.sub_fsm->transition_figure(e.evh->retrieve_evh->state_by_name("s1", fa)->outgoing_transitions()[0]);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(role->name_list.count(), 3);
    e.redo();
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), without);
    e.undo();
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), moved);

    // A deleted machine leaves; Undo brings it back as it was and shows it.
    e.remove().delete_element(fa, true, true);
    ASSERT_EQ(e.error().error_type, QString());
    EXPECT_EQ(e.sub_fsm->fsm_role_by_mm_element(fa), nullptr);
    EXPECT_EQ(e.sub_fsm->current_fsm_role, nullptr);
    e.undo();
    ASSERT_NE(e.sub_fsm->fsm_role_by_mm_element(fa), nullptr);
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), moved);
    EXPECT_EQ(state_names(e.sub_fsm->fsm_role_by_mm_element(fa)), QStringList({"initial", "s1", "s2"}));
    of_a.clear();
    for (FSM_ROLE* r : e.sub_fsm->fsm_role_list) of_a.push_back(r->mm_element);
    EXPECT_EQ(of_a, a->fsm_list.items());

    // A deleted object type takes its machine out of the view; Undo shows
    // the object type again, and its machine as it was; Redo takes both out.
    e.remove().delete_element(a, true, true);
    ASSERT_EQ(e.error().error_type, QString());
    EXPECT_TRUE(e.sub_fsm->fsm_role_list.empty());
    e.undo();
    ASSERT_NE(e.sub_fsm->fsm_role_by_mm_element(fa), nullptr);
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), moved);
    e.redo();
    EXPECT_TRUE(e.sub_fsm->fsm_role_list.empty());
    e.undo();
    EXPECT_EQ(e.sub_fsm->capture_layout(fa), moved);
}
