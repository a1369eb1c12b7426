// A large object-event table emptied element by element, as the deletion of
// a whole model tells a view, and filled again as its Undo does: each cell,
// row and column is found, and its place noted, without a walk of the table.
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/support/deadlines.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The deletion and its Undo cost a few times what building the table costs,
// which is linear in its cells; a walk of the table for each cell costs far
// more, the more so the larger the table.
TEST(OetLargeTable, EmptiedAndFilledAgainInProportionToItsCells) {
    constexpr int n = 30000;
    OET_FIXTURE f;
    std::vector<MM_OBJECT_TYPE*> types;
    std::vector<MM_EVENT*> events;
    std::vector<MM_METHOD*> methods;
    for (int i = 0; i < n; ++i) types.push_back(f.model.o_type(QStringLiteral("T%1").arg(i)));
    for (int i = 0; i < n; ++i) events.push_back(f.model.event(QStringLiteral("e%1").arg(i)));
    // Each object type takes part in its own event and its neighbours'.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            methods.push_back(f.model.owned(types[std::size_t(i)], events[std::size_t((i + k) % n)], "CMME"[k]));
    const auto fill = [&] {
        for (MM_OBJECT_TYPE* o : types) f.table.add_o_type(o);
        for (MM_EVENT* e : events) f.table.add_event(e);
        for (MM_METHOD* m : methods) f.table.add_method(m);
        f.table.layout();
    };
    QElapsedTimer clock;
    clock.start();
    fill();
    const qint64 built = std::max<qint64>(clock.restart(), 10);
    const QString before = f.table.layout_dump();

    clock.restart();
    for (auto m = methods.rbegin(); m != methods.rend(); ++m) f.table.remove_method_cell_of(*m);
    for (auto e = events.rbegin(); e != events.rend(); ++e) f.table.remove_event(*e);
    for (auto o = types.rbegin(); o != types.rend(); ++o) f.table.remove_column(*o);
    EXPECT_TRUE(f.table.methods.methods.empty());
    fill();
    const qint64 emptied_and_filled = clock.elapsed();
    EXPECT_LT(emptied_and_filled, 8 * built);
    EXPECT_LT(emptied_and_filled, test::hang_ms);
    EXPECT_EQ(f.table.layout_dump(), before);
}
