// Constraints over a diamond of dependencies: two constraints that list the
// same acquired method, a method that propagates along both while they
// exist, and the deletion of a dependency that a constraint's path runs
// along. After every Undo and Redo the model is exactly the one it was at
// that point of the history, and it is whole.
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Top depends on nothing; Left and Right are its dependents, Bottom theirs.
// A method of Bottom reaches Top twice, via Left and via Right.
class SharedConstraints : public ::testing::Test {
protected:
    void SetUp() override {
        engine.window.options->set_option_auto_propagation(true);
        CREATE_EVH& c = create();
        for (const char* name : {"Top", "Left", "Right", "Bottom"})
            c.create_o_type(0, name, QString("cr_") + name, QString("end_") + name);
        top = o_type("Top");
        MM_OBJECT_TYPE* left = o_type("Left");
        MM_OBJECT_TYPE* right = o_type("Right");
        bottom = o_type("Bottom");
        c.create_dependency(0, top, left, 3, "l");
        c.create_dependency(0, top, right, 3, "r");
        c.create_dependency(0, left, bottom, 4, "lb");
        c.create_dependency(0, right, bottom, 4, "rb");
        right_bottom_ = mm_as<MM_DEPENDENCY>(c.take_last_object());
        deliver = c.add_event(0, "deliver", true);
        c.create_owned_method(0, 'M', deliver, bottom);
        ASSERT_TRUE(engine.error().no_error());
        const std::vector<MM_ACQUIRED_METHOD*> at_top = acquired_at_top(deliver);
        ASSERT_EQ(at_top.size(), 2u);
        primary = PATH(at_top[0]);
        alternate = PATH(at_top[1]);
        shared = at_top[1];
    }

    CREATE_EVH& create() { return *engine.evh->create_evh; }
    MM_OBJECT_TYPE* o_type(const char* name) {
        for (MM_OBJECT_TYPE* o : engine.db->o_type_list)
            if (o->name() == QLatin1String(name)) return o;
        return nullptr;
    }
    std::vector<MM_ACQUIRED_METHOD*> acquired_at_top(MM_EVENT* e) {
        std::vector<MM_ACQUIRED_METHOD*> out;
        for (MM_METHOD* m : top->method_list)
            if (auto* a = mm_as<MM_ACQUIRED_METHOD>(m); a && a->for_event() == e) out.push_back(a);
        return out;
    }
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* add_constraint() { return create().add_constraint(0, primary, alternate, top); }
    // The model as the round-trip test sees it; the check fails on a model
    // that is not whole.
    QString state() {
        const MODEL_CHECK check = dump_and_check_model(*engine.db);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join('\n').toStdString();
        return check.dump;
    }
    void undo() { engine.window.undo(engine.db.get()); }
    void redo() { engine.window.redo(engine.db.get()); }

    ENGINE_FIXTURE engine;
    MM_OBJECT_TYPE* top = nullptr;
    MM_OBJECT_TYPE* bottom = nullptr;
    MM_EVENT* deliver = nullptr;
    MM_ACQUIRED_METHOD* shared = nullptr;
    PATH primary;
    PATH alternate;
    MM_DEPENDENCY* right_bottom_ = nullptr;
};

// The second constraint takes over the method the first lists; undoing it
// gives the method back to the first, so that it names a constraint again.
TEST_F(SharedConstraints, UndoingASecondConstraintGivesTheMethodBackToTheFirst) {
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* first = add_constraint();
    ASSERT_TRUE(first);
    ASSERT_EQ(shared->constraint, first);
    const QString one = state();
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* second = add_constraint();
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->method_list.has(shared));
    EXPECT_TRUE(second->method_list.has(shared));
    const QString two = state();

    undo();
    EXPECT_EQ(shared->constraint, first);
    EXPECT_EQ(state(), one);
    redo();
    EXPECT_EQ(state(), two);

    // Deleting the first one and undoing that leaves the second one's claim.
    engine.evh->delete_evh->delete_element(first, true, true);
    ASSERT_TRUE(engine.error().no_error());
    EXPECT_EQ(shared->constraint, second);
    const QString without_first = state();
    undo();
    EXPECT_EQ(state(), two);
    redo();
    EXPECT_EQ(state(), without_first);
}

// A method that propagates along the alternate path while both constraints
// exist enters both lists; undoing its addition takes it out of both, the
// one it does not name too.
TEST_F(SharedConstraints, UndoingAMethodListedByTwoConstraintsTakesItOutOfBoth) {
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* first = add_constraint();
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* second = add_constraint();
    ASSERT_TRUE(first && second);
    const QString before = state();

    MM_EVENT* ship = create().add_event(0, "ship", true);
    create().create_owned_method(0, 'M', ship, bottom);
    ASSERT_TRUE(engine.error().no_error());
    const std::vector<MM_ACQUIRED_METHOD*> at_top = acquired_at_top(ship);
    ASSERT_EQ(at_top.size(), 2u);
    const QString after = state();

    for (int i = 0; i < 3; ++i) {  // the steps that follow the first undo run the saved commands again
        undo();
        undo();
        EXPECT_EQ(state(), before) << "round " << i;
        for (MM_ACQUIRED_METHOD* a : at_top) {
            EXPECT_FALSE(first->method_list.has(a));
            EXPECT_FALSE(second->method_list.has(a));
        }
        redo();
        redo();
        EXPECT_EQ(state(), after) << "round " << i;
    }
}

// A constraint names the dependencies of its paths: deleting one of them
// takes the constraint along, so that no constraint keeps a path through a
// deleted dependency, and one Undo brings both back.
TEST_F(SharedConstraints, DeletingADependencyOnAPathTakesTheConstraintAlong) {
    MM_MULTIPLE_PROPAGATION_CONSTRAINT* c = add_constraint();
    ASSERT_TRUE(c && right_bottom_);
    ASSERT_TRUE(c->alternate_path.has(right_bottom_) || c->primary_path.has(right_bottom_));
    const QString before = state();

    engine.evh->delete_evh->delete_element(right_bottom_, true, true);
    ASSERT_TRUE(engine.error().no_error()) << engine.error().error_type.toStdString();
    EXPECT_FALSE(engine.db->constraint_list.has(c));
    EXPECT_FALSE(top->has_constraints.has(c));
    const QString after = state();

    undo();
    EXPECT_TRUE(engine.db->constraint_list.has(c));
    EXPECT_EQ(state(), before);
    redo();
    EXPECT_EQ(state(), after);
}

// The two methods of Top for one event of Bottom are parallel: a text set on
// one goes to the other, and clearing an alias gives the method the texts of
// its parallel ones. Undo gives each method back its own texts, the undo of
// a cleared alias too, which drops the copied ones.
using ParallelMethods = SharedConstraints;

TEST_F(ParallelMethods, UndoGivesEachParallelMethodBackItsOwnTexts) {
    const std::vector<MM_ACQUIRED_METHOD*> at_top = acquired_at_top(deliver);
    UPDATE_EVH& update = *engine.evh->update_evh;
    update.modify_alias(at_top[1], "hand_over");
    update.modify_precondition(at_top[0], "paid");
    ASSERT_TRUE(at_top[1]->precondition.isNull());
    const QString aliased = state();

    update.modify_alias(at_top[1], QString());
    EXPECT_EQ(at_top[1]->precondition, QStringLiteral("paid"));
    const QString cleared = state();
    undo();
    EXPECT_TRUE(at_top[1]->precondition.isNull());
    EXPECT_EQ(state(), aliased);
    redo();
    EXPECT_EQ(state(), cleared);

    update.modify_precondition(at_top[0], "checked");
    EXPECT_EQ(at_top[1]->precondition, QStringLiteral("checked"));
    undo();
    EXPECT_EQ(state(), cleared);
}

}  // namespace
