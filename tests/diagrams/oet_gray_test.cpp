// Disabled ("gray") cells of the object-event table: hidden and shown again.
#include "tests/diagrams/oet_test_fixture.h"

#include <gtest/gtest.h>

namespace {

struct GRAY : OET_FIXTURE {
    MM_OBJECT_TYPE* a = column("A");
    MM_OBJECT_TYPE* d1 = column("D1");
    MM_OBJECT_TYPE* d2 = column("D2");
    MM_EVENT* e = row("e");
    MM_OWNED_METHOD* own = cell(model.owned(a, e));
    MM_OWNED_METHOD* own1 = cell(model.owned(d1, e));
    MM_OWNED_METHOD* own2 = cell(model.owned(d2, e));
    MM_ACQUIRED_METHOD* acq1 = cell(model.acquired(own1, model.dependency(a, d1)));
    MM_ACQUIRED_METHOD* acq2 = cell(model.acquired(own2, model.dependency(a, d2)));

    void set_disabled(MM_METHOD* m, bool disabled) {
        if (disabled)
            m->disable();
        else
            m->enable();
        table.refresh_method_state(m);
    }
    bool registered(const MM_METHOD* m) const {
        const OET_METHOD* c = cell_of(m);
        if (!c) return false;
        const auto* stack = c->oet_o_type->cells_of(c->oet_event);
        const bool in_matrix = OET_LISTS::index_of(table.methods.methods, c) > 0;
        EXPECT_EQ(in_matrix, OET_LISTS::index_of(c->oet_event->methods, c) > 0);
        EXPECT_EQ(in_matrix, stack && OET_LISTS::index_of(*stack, c) > 0);
        return in_matrix;
    }
    // The methods of A's stack for e, top to bottom.
    std::vector<MM_METHOD*> stack() const {
        std::vector<MM_METHOD*> out;
        if (const auto* s = column_of(a)->cells_of(row_of(e)))
            for (const OET_METHOD* c : *s) out.push_back(c->mm_element);
        return out;
    }
    // The disabled flag of every cell agrees with the gray list.
    void check_invariant() const {
        for (const OET_METHOD* c : table.methods.methods)
            EXPECT_EQ(c->disabled, OET_LISTS::index_of(table.methods.gray_methods, c) > 0);
        for (const OET_METHOD* c : table.methods.gray_methods) {
            EXPECT_TRUE(c->disabled);
            if (table.methods.gray_hidden) {
                EXPECT_EQ(OET_LISTS::index_of(table.methods.methods, c), 0);
            }
        }
    }
};

}  // namespace

TEST(OetGray, RepeatedRequestsChangeNothing) {
    GRAY g;
    g.table.layout();
    const QString before = g.table.layout_dump();
    g.table.enable_cell(g.cell_of(g.own));
    g.table.show_disabled_cells();
    g.table.layout();
    EXPECT_EQ(g.table.layout_dump(), before);

    g.set_disabled(g.own, true);
    g.table.disable_cell(g.cell_of(g.own));
    EXPECT_EQ(g.table.methods.gray_methods.size(), 1u);
    g.table.hide_disabled_cells();
    g.table.layout();
    const QString hidden = g.table.layout_dump();
    g.table.hide_disabled_cells();
    g.table.layout();
    EXPECT_EQ(g.table.layout_dump(), hidden);
    g.check_invariant();
}

TEST(OetGray, HiddenCellsLeaveAndComeBackAtTheEndOfTheirStack) {
    GRAY g;
    EXPECT_EQ(g.stack(), (std::vector<MM_METHOD*>{g.own, g.acq1, g.acq2}));
    g.set_disabled(g.acq1, true);
    EXPECT_TRUE(g.registered(g.acq1));  // shown while disabled cells are shown
    g.table.hide_disabled_cells();
    EXPECT_FALSE(g.registered(g.acq1));
    EXPECT_EQ(g.cell_of(g.acq1), g.table.methods.gray_methods.front());  // still found
    g.table.layout();
    EXPECT_EQ(g.row_of(g.e)->own_height(), 60);

    // Newly disabled while hidden: leaves at once; newly enabled: comes back
    // last in its stack.
    g.set_disabled(g.own, true);
    EXPECT_EQ(g.stack(), (std::vector<MM_METHOD*>{g.acq2}));
    g.set_disabled(g.own, false);
    EXPECT_EQ(g.stack(), (std::vector<MM_METHOD*>{g.acq2, g.own}));
    g.check_invariant();

    g.table.show_disabled_cells();
    EXPECT_EQ(g.stack(), (std::vector<MM_METHOD*>{g.acq2, g.own, g.acq1}));
    g.check_invariant();
}

TEST(OetGray, TheModelsEffectiveStateDecides) {
    GRAY g;
    // The acquired method is disabled through the method it comes from.
    g.own1->disable();
    g.table.refresh_method_state(g.acq1);
    EXPECT_TRUE(g.cell_of(g.acq1)->disabled);
    g.table.refresh_method_state(g.own1);
    EXPECT_TRUE(g.cell_of(g.own1)->disabled);
    g.check_invariant();

    // A cell made for a disabled method while disabled cells are hidden.
    g.table.hide_disabled_cells();
    MM_EVENT* e2 = g.row("later");
    MM_OWNED_METHOD* late = g.model.owned(g.a, e2);
    late->disable();
    g.cell(late);
    EXPECT_FALSE(g.registered(late));
    EXPECT_NE(g.cell_of(late), nullptr);
    g.table.show_disabled_cells();
    EXPECT_TRUE(g.registered(late));
    g.check_invariant();
}

TEST(OetGray, DeletedDisabledCellNeverComesBack) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "deleted while hidden" : "deleted while shown");
        GRAY g;
        g.set_disabled(g.acq1, true);
        if (hidden) g.table.hide_disabled_cells();
        g.table.remove_method_cell_of(g.acq1);
        EXPECT_EQ(g.cell_of(g.acq1), nullptr);
        EXPECT_TRUE(g.table.methods.gray_methods.empty());
        g.table.show_disabled_cells();
        EXPECT_EQ(g.cell_of(g.acq1), nullptr);
        EXPECT_EQ(g.stack(), (std::vector<MM_METHOD*>{g.own, g.acq2}));
        g.check_invariant();
    }
}

TEST(OetGray, RemovingTheSelectedCellClearsTheSelection) {
    GRAY g;
    OET_METHOD* c = g.cell_of(g.acq2);
    c->set_selected(true);
    g.table.methods.set_selected_method(c);
    g.table.remove_method_cell_of(g.acq2);
    EXPECT_EQ(g.table.methods.selected_method, nullptr);
    EXPECT_FALSE(c->selected);
    // The cell of a sub method also leaves its parent's list.
    EXPECT_EQ(OET_LISTS::index_of(g.cell_of(g.own2)->sub_methods, c), 0);
}

// Undo switches a method and those acquired from it back on last first: the
// acquired cells still see their source disabled when told, and must follow
// it when the source itself is told.
TEST(OetGray, AcquiredCellsFollowTheirSourceWhateverTheOrderOfNotifications) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* top = f.column("Top");
    MM_OBJECT_TYPE* mid = f.column("Mid");
    MM_OBJECT_TYPE* low = f.column("Low");
    MM_EVENT* e = f.row("e");
    MM_OWNED_METHOD* own = f.cell(f.model.owned(low, e));
    MM_ACQUIRED_METHOD* acq1 = f.cell(f.model.acquired(own, f.model.dependency(mid, low)));
    MM_ACQUIRED_METHOD* acq2 = f.cell(f.model.acquired(acq1, f.model.dependency(top, mid)));
    for (MM_METHOD* m : {static_cast<MM_METHOD*>(own), static_cast<MM_METHOD*>(acq1), static_cast<MM_METHOD*>(acq2)})
        m->disable();
    for (MM_METHOD* m : {static_cast<MM_METHOD*>(own), static_cast<MM_METHOD*>(acq1), static_cast<MM_METHOD*>(acq2)})
        f.table.refresh_method_state(m);
    for (MM_METHOD* m : {static_cast<MM_METHOD*>(acq2), static_cast<MM_METHOD*>(acq1), static_cast<MM_METHOD*>(own)}) {
        m->enable();
        f.table.refresh_method_state(m);
    }
    EXPECT_TRUE(f.table.methods.gray_methods.empty());
    EXPECT_FALSE(f.cell_of(acq2)->disabled);
}
