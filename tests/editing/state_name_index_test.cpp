// The rule that a machine's state names are unique, on machines long enough
// for the state list to answer from its name index: the answer follows
// additions, renames, deletions and their Undo and Redo.
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

namespace {

struct NAMES : ENGINE_FIXTURE {
    MM_OBJECT_TYPE* o = nullptr;
    MM_ROLE_FSM* life = nullptr;
    MM_ROLE_FSM* other = nullptr;

    NAMES() {
        window.options->set_option_group_undo_redo(false);
        create().create_o_type(0, "Order", "cr_Order", "end_Order");
        o = evh->retrieve_evh->o_type_by_name("Order");
        life = machine("Life", 40);
        other = machine("Other", 40);
    }
    CREATE_EVH& create() { return *evh->create_evh; }
    MM_ROLE_FSM* machine(const QString& name, int states) {
        create().create_role_fsm(0, o, name, false);
        auto* f = mm_as<MM_ROLE_FSM>(create().last_object);
        create().add_initial_state(0, f, "start");
        for (int i = 1; i < states; ++i) create().add_state(0, f, "s" + QString::number(i));
        return f;
    }
    MM_STATE* named(MM_ROLE_FSM* f, const QString& name) { return evh->retrieve_evh->state_by_name(name, f); }
    // Adds a state of that name; true when the engine took it.
    bool add(MM_ROLE_FSM* f, const QString& name) {
        const int before = f->state_list.count();
        create().add_state(0, f, name);
        return f->state_list.count() == before + 1;
    }
    void undo() { window.undo(db.get()); }
    void redo() { window.redo(db.get()); }
};

TEST(StateNameIndex, FollowsAdditionsRenamesDeletionsAndUndo) {
    NAMES t;
    EXPECT_FALSE(t.add(t.life, "s7"));
    EXPECT_FALSE(t.add(t.life, "start"));
    EXPECT_TRUE(t.add(t.life, "S7"));  // names differ by case
    EXPECT_TRUE(t.add(t.other, "fresh"));
    EXPECT_TRUE(t.add(t.life, "fresh"));  // the other machine's names do not count
    EXPECT_FALSE(t.add(t.life, "fresh"));

    // A rename frees the old name and takes the new one; Undo and Redo swap them back.
    MM_STATE* s7 = t.named(t.life, "s7");
    ASSERT_NE(s7, nullptr);
    t.evh->update_evh->rename_element(s7, "renamed");
    ASSERT_EQ(s7->name(), "renamed");
    EXPECT_FALSE(t.add(t.life, "renamed"));
    EXPECT_TRUE(t.add(t.life, "s7"));
    t.undo();  // the new s7
    t.undo();  // the rename
    ASSERT_EQ(s7->name(), "s7");
    EXPECT_FALSE(t.add(t.life, "s7"));
    t.redo();  // the rename again
    ASSERT_EQ(s7->name(), "renamed");
    EXPECT_FALSE(t.add(t.life, "renamed"));
    EXPECT_TRUE(t.add(t.life, "s7"));
    t.undo();
    t.undo();
    EXPECT_TRUE(t.add(t.life, "renamed"));
    t.undo();
    ASSERT_EQ(s7->name(), "s7");
    t.evh->update_evh->rename_element(s7, "renamed");

    // A renamed state's new name is refused to the state itself only when another holds it.
    t.evh->update_evh->rename_element(s7, "s8");
    EXPECT_EQ(s7->name(), "renamed");

    // A deletion frees the name; its Undo takes it again, its Redo frees it.
    MM_STATE* s9 = t.named(t.life, "s9");
    t.evh->delete_evh->delete_element(s9, true, true);
    ASSERT_FALSE(t.life->state_list.has(s9));
    EXPECT_TRUE(t.add(t.life, "s9"));
    t.undo();
    t.undo();
    ASSERT_TRUE(t.life->state_list.has(s9));
    EXPECT_FALSE(t.add(t.life, "s9"));
    t.redo();
    ASSERT_FALSE(t.life->state_list.has(s9));
    EXPECT_TRUE(t.add(t.life, "s9"));
}

}  // namespace
