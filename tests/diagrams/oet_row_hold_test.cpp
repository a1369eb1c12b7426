// Holding the row layout of the object-event table: rows inserted or removed
// while held are placed once, by the last release, exactly where the
// unheld table puts them.
#include "tests/diagrams/oet_test_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> row_places(const OET& table) {
    std::vector<int> out;
    for (const OET_EVENT* r : table.event_header.events) {
        out.push_back(r->x());
        out.push_back(r->y());
    }
    return out;
}

// Rows, cells (one stacking two in a row), an alias nested under a row and a
// removed row, in the order an editing session might make them.
void fill(OET_FIXTURE& f) {
    MM_OBJECT_TYPE* a = f.column("A");
    MM_OBJECT_TYPE* d = f.column("D");
    MM_EVENT* e1 = f.row("one");
    f.cell(f.model.owned(a, e1));
    MM_EVENT* e2 = f.row("two");
    f.cell(f.model.acquired(f.cell(f.model.owned(d, e1)), f.model.dependency(a, d)));
    f.table.add_alias(f.model.alias("one_alias", e1));
    MM_EVENT* e3 = f.row("three");
    f.cell(f.model.owned(d, e3));
    f.table.remove_event(e2);
    f.row("four");
}

TEST(OetRowHold, ReleasePlacesEveryRowAsTheUnheldTable) {
    OET_FIXTURE plain;
    fill(plain);

    OET_FIXTURE held;
    held.table.layout();
    {
        OET_ROW_LAYOUT_HOLD outer(&held.table.event_header);
        OET_ROW_LAYOUT_HOLD inner(&held.table.event_header);
        EXPECT_TRUE(held.table.event_header.layout_held());
        fill(held);
        // Nothing placed yet: every new row still stands at the origin.
        for (const OET_EVENT* r : held.table.event_header.events) EXPECT_EQ(r->y(), 0);
    }
    EXPECT_FALSE(held.table.event_header.layout_held());
    // The unheld table placed its rows at the last insertion; the release
    // places them as a full layout, which later cell changes also follow.
    plain.table.event_header.layout();
    EXPECT_EQ(row_places(held.table), row_places(plain.table));
    EXPECT_EQ(held.table.event_header.height(), plain.table.event_header.height());
}

TEST(OetRowHold, InnerReleaseAndUnchangedTableLayNothingOut) {
    OET_FIXTURE f;
    f.row("one");
    f.row("two");
    f.table.layout();
    OET_EVENT* second = f.table.event_header.events.back();
    const int placed = second->y();
    ASSERT_GT(placed, 0);
    {
        OET_ROW_LAYOUT_HOLD outer(&f.table.event_header);
        {
            OET_ROW_LAYOUT_HOLD inner(&f.table.event_header);
            f.row("three");
        }
        // Still held by the outer hold: the new row waits.
        EXPECT_EQ(f.table.event_header.events.back()->y(), 0);
        second->set_position(second->x(), 7);
    }
    // The release laid out once, moving the disturbed row back.
    EXPECT_EQ(second->y(), placed);

    second->set_position(second->x(), 7);
    { OET_ROW_LAYOUT_HOLD idle(&f.table.event_header); }
    // Nothing inserted or removed while held: nothing laid out.
    EXPECT_EQ(second->y(), 7);
    OET_ROW_LAYOUT_HOLD none(nullptr);  // a view without a table
}

}  // namespace

// Rows taken off the end, one after another and between appended ones, as a
// deletion and its Undo take them: the rows left stand where a full layout
// puts them, and the next row appended goes right below them.
TEST(OetRowHold, RowsTakenOffTheEndLeaveTheRestAsLaidOut) {
    OET_FIXTURE f;
    fill(f);
    MM_EVENT* five = f.row("five");
    MM_EVENT* six = f.row("six");
    f.table.layout();
    const std::vector<int> laid_out = row_places(f.table);
    const int height = f.table.event_header.height();
    f.table.remove_event(six);
    f.table.remove_event(five);
    MM_EVENT* seven = f.row("seven");
    f.table.remove_event(seven);
    f.table.add_event(five);
    f.table.add_event(six);
    EXPECT_EQ(row_places(f.table), laid_out);
    EXPECT_EQ(f.table.event_header.height(), height);
    std::vector<int> now = row_places(f.table);
    f.table.event_header.layout();
    EXPECT_EQ(row_places(f.table), now);
}
