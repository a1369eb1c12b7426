// A large object-event table emptied element by element, as the deletion of
// a whole model tells a view, and filled again as its Undo does: each cell,
// row and column is found, and its place noted, without a walk of the table.
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/support/deadlines.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

TEST(OetLargeTable, EmptiedAndFilledAgainInProportionToItsCells) {
    constexpr int n = 20000;
    OET_FIXTURE f;
    std::vector<MM_OBJECT_TYPE*> types;
    std::vector<MM_EVENT*> events;
    std::vector<MM_METHOD*> methods;
    for (int i = 0; i < n; ++i) types.push_back(f.column(QStringLiteral("T%1").arg(i)));
    for (int i = 0; i < n; ++i) events.push_back(f.row(QStringLiteral("e%1").arg(i)));
    // Each object type takes part in its own event and its neighbours'.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            methods.push_back(f.cell(f.model.owned(types[std::size_t(i)], events[std::size_t((i + k) % n)], "CMME"[k])));
    f.table.layout();
    const QString before = f.table.layout_dump();

    QElapsedTimer clock;
    clock.start();
    for (auto m = methods.rbegin(); m != methods.rend(); ++m) f.table.remove_method_cell_of(*m);
    for (auto e = events.rbegin(); e != events.rend(); ++e) f.table.remove_event(*e);
    for (auto o = types.rbegin(); o != types.rend(); ++o) f.table.remove_column(*o);
    EXPECT_TRUE(f.table.methods.methods.empty());
    for (MM_OBJECT_TYPE* o : types) f.table.add_o_type(o);
    for (MM_EVENT* e : events) f.table.add_event(e);
    for (MM_METHOD* m : methods) f.table.add_method(m);
    f.table.layout();
    EXPECT_LT(clock.elapsed(), test::hang_ms / 10);
    EXPECT_EQ(f.table.layout_dump(), before);
}
