// The object-event table follows the engine's notifications, and Undo and
// Redo put columns, rows and cells back where they stood.
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/update_evh.h"
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

namespace {

// Drives edits through the engine's own event handlers and compares text dumps of the main view's
// table taken before and after. One test runs deletions and an addition through undo and redo on a
// table the user has rearranged; the other follows inheritance, disabling and hiding of cells, and
// changes that must leave the table alone. Since the view hangs on the same engine that makes the
// edits, no test refreshes the table by hand beyond the layout pass in each dump.
struct FOLLOWED_ENGINE : ENGINE_FIXTURE {
    // The base is constructed before the members, so evh exists here. The table reference must
    // stay declared after main, which it is taken from.
    MAIN_VIEW main{evh.get()};
    OET& table = main.table();
    FOLLOWED_ENGINE() {
        // The tests count on acquired and inherited methods appearing by themselves, and on a
        // single undo taking back an edit with everything it caused.
        window.options->set_option_auto_propagation(true);
        window.options->set_option_group_undo_redo(true);
    }
    CREATE_EVH& create() { return *evh->create_evh; }
    MM_OBJECT_TYPE* o_type(const QString& name) {
        create().add_o_type(0, name);
        return mm_as<MM_OBJECT_TYPE>(create().last_object);
    }
    MM_EVENT* event(const QString& name) { return create().add_event(0, name, true); }
    QString dump() {
        table.layout();
        return table.layout_dump();
    }
    OET_O_TYPE* column(MM_OBJECT_TYPE* o) { return table.o_type_of(o); }
    OET_EVENT* row(MM_ELEMENT* e) { return table.event_of(e); }
};

}  // namespace

TEST(OetUndo, DeletedColumnsRowsAndCellsComeBackWhereTheyStood) {
    FOLLOWED_ENGINE f;
    MM_OBJECT_TYPE* a = f.o_type("A");
    MM_OBJECT_TYPE* b = f.o_type("B");
    MM_OBJECT_TYPE* c = f.o_type("C");
    MM_OBJECT_TYPE* d1 = f.o_type("D1");
    MM_OBJECT_TYPE* d2 = f.o_type("D2");
    MM_EVENT* e1 = f.event("e1");
    MM_EVENT* e2 = f.event("e2");
    MM_EVENT* e3 = f.event("e3");
    f.create().create_dependency(0, a, d1, 3, "");
    f.create().create_dependency(0, a, d2, 3, "");
    // A is the master of D1 and D2, so each of their methods for e1 also reaches A.
    MM_OWNED_METHOD* m1 = f.create().create_owned_method(0, 'M', e1, d1);
    f.create().create_owned_method(0, 'M', e1, d2);
    f.create().create_owned_method(0, 'M', e2, b);
    ASSERT_EQ(f.error().error_type, QString()) << f.error().error_type.toStdString();
    // A's stack for e1 holds the two acquired methods.
    ASSERT_EQ(f.column(a)->cells_of(f.row(e1))->size(), 2u);
    // The user's order differs from the model's.
    f.table.swap_columns(f.column(a), f.column(c));
    // With rows e1, e2, e3, the two moves give e2, e3, e1.
    f.table.move_row_down(f.row(e1));
    f.table.move_row_down(f.row(e1));

    // The pointers are taken once, so each round relies on the undo before it having brought the
    // same objects back.
    const std::vector<std::pair<const char*, MM_ELEMENT*>> deletions = {
        {"column", b}, {"row", e2}, {"first cell of a stack", m1}, {"empty row", e3}, {"column with cells", d2},
    };
    for (const auto& [what, element] : deletions) {
        SCOPED_TRACE(what);
        const QString before = f.dump();
        f.evh->delete_evh->delete_element(element, true, true);
        ASSERT_EQ(f.error().error_type, QString()) << f.error().error_type.toStdString();
        const QString after = f.dump();
        // If the deletion changed nothing visible, the comparisons after undo and redo would prove
        // nothing.
        ASSERT_NE(after, before);
        f.window.undo(f.db.get());
        EXPECT_EQ(f.dump(), before);
        f.window.redo(f.db.get());
        EXPECT_EQ(f.dump(), after);
        // The second undo shows that redo left a reversible state, and restores the layout for the
        // next case.
        f.window.undo(f.db.get());
        EXPECT_EQ(f.dump(), before);
    }

    // Redo of an addition puts the column back where the user had moved it.
    MM_OBJECT_TYPE* x = f.o_type("X");
    while (OET_LISTS::index_of(f.table.o_type_header.o_types, f.column(x)) > 1) f.table.move_column_left(f.column(x));
    const QString moved = f.dump();
    // One undo removes X although its column was moved several times: the moves are not undo
    // steps.
    f.window.undo(f.db.get());
    EXPECT_EQ(f.column(x), nullptr);
    f.window.redo(f.db.get());
    EXPECT_EQ(f.dump(), moved);
}

TEST(OetUndo, NotificationsReachTheTable) {
    FOLLOWED_ENGINE f;
    MM_OBJECT_TYPE* super = f.o_type("Super");
    MM_OBJECT_TYPE* sub = f.o_type("Sub");
    MM_EVENT* e = f.event("e");
    MM_OWNED_METHOD* m = f.create().create_owned_method(0, 'M', e, super);
    // The method is older than the inheritance, so creating the inheritance must itself pass it
    // down to Sub.
    f.create().create_inheritance(0, super, sub, "isa");
    ASSERT_EQ(f.error().error_type, QString()) << f.error().error_type.toStdString();
    ASSERT_EQ(f.column(sub)->super_types.size(), 1u);
    // The inherited method hangs under its parent's cell.
    ASSERT_EQ(f.table.cell_of(m, true)->sub_methods.size(), 1u);
    MM_METHOD* inherited = f.table.cell_of(m, true)->sub_methods.front()->mm_element;

    // Disabling is a modification: the cells follow, and a refused change
    // (the shared error object) changes nothing.
    f.evh->update_evh->set_method_disabled(m, true);
    EXPECT_TRUE(f.table.cell_of(m, true)->disabled);
    EXPECT_TRUE(f.table.cell_of(inherited, true)->disabled);
    f.table.hide_disabled_cells();
    EXPECT_TRUE(f.table.methods.methods.empty());
    // Undo enables both methods while hiding is still on, so their cells must return without a
    // call to show them.
    f.window.undo(f.db.get());
    EXPECT_EQ(f.table.methods.methods.size(), 2u);
    EXPECT_TRUE(f.table.methods.gray_methods.empty());
    f.table.show_disabled_cells();
    const QString enabled = f.dump();
    f.main.view->draw_evh->on_add(f.evh->error);
    f.main.view->draw_evh->on_delete(f.evh->error);
    f.main.view->draw_evh->on_modify(f.evh->error);
    EXPECT_EQ(f.dump(), enabled);

    // Attributes and datatypes reach no part of the table.
    f.create().add_primitive_datatype(0, "Money");
    // Takes the datatype just added, so the order of these two calls matters.
    f.create().add_attribute(0, "price", f.db->datatype_list.last(), super);
    EXPECT_EQ(f.dump(), enabled);
}
