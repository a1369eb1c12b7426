// The column of a sub type shows the cells of the methods the model gives
// it: inherited methods hang as sub cells under the cells they come from.
// Without method propagation the model holds no inherited methods, and the
// column stays empty until the methods are propagated.
#include "editing/create_evh.h"
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

TEST(OetInheritedCells, SubTypeColumnShowsTheInheritedMethodsOfTheModel) {
    for (const bool propagate : {true, false})
        for (const bool inheritance_first : {true, false}) {
            // Each of the four combinations gets its own fixture and view, so nothing carries over
            // from one to the next.
            SCOPED_TRACE(::testing::Message()
                         << "propagate " << propagate << ", inheritance first " << inheritance_first);
            ENGINE_FIXTURE e;
            MAIN_VIEW main(e.evh.get());
            e.window.options->set_option_auto_propagation(propagate);
            // Set before any element is created, because the creations below run under these
            // options. With the two defaults off, the methods are just the two made by hand, which
            // the count of two further down relies on.
            e.window.options->set_option_default_cr_e_events(false);
            e.window.options->set_option_default_cr_e_methods(false);
            CREATE_EVH& c = *e.evh->create_evh;
            c.add_o_type(0, "Order");
            // last_object is read straight after each creation, as the next one replaces it.
            auto* order = mm_as<MM_OBJECT_TYPE>(c.last_object);
            c.add_o_type(0, "RushOrder");
            auto* rush = mm_as<MM_OBJECT_TYPE>(c.last_object);
            if (inheritance_first) c.create_inheritance(0, order, rush, "isa");
            MM_EVENT* pay = c.add_event(0, "pay", true);
            MM_EVENT* ship = c.add_event(0, "ship", true);
            MM_METHOD* paid = c.create_owned_method(0, 'M', pay, order);
            MM_METHOD* shipped = c.create_owned_method(0, 'M', ship, order);
            // Here the methods exist before the inheritance does, so creating the inheritance has
            // to pass them on. In the other order each new method has to reach the sub type
            // already there. Both must end in the same table.
            if (!inheritance_first) c.create_inheritance(0, order, rush, "isa");
            ASSERT_EQ(e.error().error_type, QString());

            OET& table = main.table();
            const OET_O_TYPE* column = table.o_type_of(rush);
            ASSERT_NE(column, nullptr);
            ASSERT_EQ(column->super_types.size(), 1u);
            std::vector<const OET_METHOD*> in_column;
            for (const OET_METHOD* cell : table.methods.methods)
                if (cell->oet_o_type == column) in_column.push_back(cell);
            // Compares the column with the model's own method list, so it holds with and without
            // propagation; the exact numbers follow.
            ASSERT_EQ(in_column.size(), std::size_t(rush->method_list.count()));
            if (!propagate) {
                EXPECT_TRUE(in_column.empty());
                continue;
            }
            ASSERT_EQ(in_column.size(), 2u);
            for (const OET_METHOD* cell : in_column) {
                ASSERT_TRUE(mm_as<MM_INHERITED_METHOD>(cell->mm_element));
                ASSERT_NE(cell->parent_cell(), nullptr);
                const MM_METHOD* from = cell->parent_cell()->mm_element;
                EXPECT_TRUE(from == paid || from == shipped);
                // An inherited cell sits in the same row as its parent cell, though in the sub
                // type's column.
                EXPECT_EQ(cell->oet_event, cell->parent_cell()->oet_event);
                // The M after the slash is the kind given to the source method, kept by the
                // inherited one.
                EXPECT_EQ(cell->label(), QStringLiteral("I/M"));
            }
        }
}
