// Sizes, places and hit tests of the object-event table.
#include "tests/diagrams/oet_test_fixture.h"

#include <gtest/gtest.h>

namespace {

struct SIZE {
    int w, h;
};

}  // namespace

// With no columns and no rows each header keeps its 150 minimum across and has no extent along its
// own direction. The table's sides come out as 150 + 0 - 1 = 149, because the two headers overlap
// by one border pixel.
TEST(OetLayout, EmptyTableIsTheTwoMinimumHeadersSharingABorder) {
    OET table;
    EXPECT_EQ(table.o_type_header.height(), 150);
    EXPECT_EQ(table.o_type_header.width(), 0);
    EXPECT_EQ(table.event_header.width(), 150);
    EXPECT_EQ(table.event_header.height(), 0);
    EXPECT_EQ(table.width(), 149);
    EXPECT_EQ(table.height(), 149);
    // The corner ends on the pixel where the rows begin downwards and the columns begin to the
    // right, so all four values must agree. A change to one of them alone would open a gap or
    // double the border.
    EXPECT_EQ(table.common_dimensions.x, 149);
    EXPECT_EQ(table.common_dimensions.y, 149);
    EXPECT_EQ(table.event_header.y(), 149);
    EXPECT_EQ(table.o_type_header.x(), 149);
}

TEST(OetLayout, ColumnSizesAndNestedColumns) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* plain = f.column("Abcd");
    MM_OBJECT_TYPE* car = f.column("Carrier");  // 7 letters: 145 high on its own
    MM_OBJECT_TYPE* sport = f.column("Sportscar1");  // 10 letters: 190
    MM_OBJECT_TYPE* van = f.column("Van");
    // Both marks are added after the three columns exist, and they turn sport and van from root
    // columns into sub columns of car, in that order from left to right.
    f.table.add_inheritance(f.model.inheritance(car, sport));
    f.table.add_inheritance(f.model.inheritance(car, van));
    f.table.layout();

    // The expected heights fit 15 per letter plus 40: "Abcd" gives 4 * 15 + 40 = 100, "Van" gives
    // 85 and "Sportscar1" gives 190. A column without sub columns is 40 wide whatever its name.
    const struct {
        MM_OBJECT_TYPE* o;
        SIZE size;
    } cases[] = {
        {plain, {40, 100}},
        {sport, {40, 190}},
        {van, {40, 85}},
        // 40 + 39 + 39; the taller sub column raises it to 190 + 40.
        {car, {118, 230}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.o->name().toStdString());
        EXPECT_EQ(f.column_of(c.o)->width(), c.size.w);
        EXPECT_EQ(f.column_of(c.o)->height(), c.size.h);
    }
    // Sub columns count only through their super column.
    EXPECT_EQ(f.table.o_type_header.width(), 39 + 117);
    // The header is as high as its tallest root column. Here that is car with 230, which is above
    // the 150 minimum.
    EXPECT_EQ(f.table.o_type_header.height(), 230);

    // Neighbours step by 39, not 40, since they share a border pixel. The super column keeps the
    // first strip for its own cells, so its sub columns start at 39 and 78 from its left edge,
    // each 15 below its top.
    const OET_O_TYPE* c = f.column_of(car);
    EXPECT_EQ(f.column_of(plain)->x(), f.table.o_type_header.x());
    EXPECT_EQ(c->x(), f.table.o_type_header.x() + 39);
    EXPECT_EQ(f.column_of(sport)->x(), c->x() + 39);
    EXPECT_EQ(f.column_of(sport)->y(), c->y() + 15);
    EXPECT_EQ(f.column_of(van)->x(), c->x() + 78);
    EXPECT_EQ(f.column_of(van)->y(), c->y() + 15);
}

// A column whose super type in the model is not in the table stands as a
// root column: it is both placed and counted.
TEST(OetLayout, ColumnWithoutAMarkAboveItIsCountedWhereItIsPlaced) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* shown = f.column("Sub");
    MM_OBJECT_TYPE* hidden = f.model.o_type("Super");
    // The inheritance is made in the model only. The table gets neither a mark nor a column for
    // Super, so Sub must not be treated as nested and left out of the width.
    f.model.inheritance(hidden, shown);
    f.table.layout();
    // One column of 40 counts as 39. The table then adds the row header's minimum of 150 and takes
    // off the shared pixel: 39 + 150 - 1 = 188.
    EXPECT_EQ(f.table.o_type_header.width(), 39);
    EXPECT_EQ(f.table.width(), 39 + 150 - 1);
}

TEST(OetLayout, StackedCellsAndNestedRows) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* a = f.column("A");
    MM_OBJECT_TYPE* d1 = f.column("D1");
    MM_OBJECT_TYPE* d2 = f.column("D2");
    MM_EVENT* e = f.row("pay");
    MM_EVENT* after = f.row("after");
    // Three methods of A for one event: its own and two acquired ones.
    f.cell(f.model.owned(a, e));
    // The inner call runs first and gives the owned method its cell. The acquired cell hangs under
    // that one and would not be made without it.
    f.cell(f.model.acquired(f.cell(f.model.owned(d1, e)), f.model.dependency(a, d1)));
    f.cell(f.model.acquired(f.cell(f.model.owned(d2, e)), f.model.dependency(a, d2)));
    f.table.layout();

    const OET_EVENT* row = f.row_of(e);
    // The row grows to its fullest column: A holds three cells of 30, which makes 90, while D1 and
    // D2 hold one each. The next row starts at 89, on this row's last pixel.
    EXPECT_EQ(row->own_height(), 90);
    EXPECT_EQ(row->height(), 90);
    EXPECT_EQ(f.row_of(after)->y(), row->y() + 89);
    const auto* stack = f.column_of(a)->cells_of(row);
    ASSERT_NE(stack, nullptr);
    // The count is asserted, not just expected, because the loop below indexes three entries.
    // Cells in a stack step by the full 30, unlike rows, which step by one pixel less than their
    // height.
    ASSERT_EQ(stack->size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ((*stack)[k]->y(), row->y() + 30 * k);
        EXPECT_EQ((*stack)[k]->x(), f.column_of(a)->x());
    }

    // An event with one alias and one specialisation, neither with cells.
    OET_FIXTURE g;
    MM_OBJECT_TYPE* super = g.column("Super");
    MM_OBJECT_TYPE* sub = g.column("Sub");
    MM_EVENT* ev = g.row("go");
    MM_ALIAS* alias = g.model.alias("go_alias", ev);
    g.table.add_alias(alias);
    MM_SPECIALISATION* spec = g.model.specialisation("go_special", ev, g.model.inheritance(super, sub));
    g.table.add_specialisation(spec);
    g.table.layout();
    const OET_EVENT* r = g.row_of(ev);
    // The event's own 30 plus 29 for each of the two nested rows makes 88. The alias stands at 29
    // and the specialisation at 58, both indented by 20.
    EXPECT_EQ(r->height(), 88);
    EXPECT_EQ(g.row_of(alias)->x(), r->x() + 20);
    EXPECT_EQ(g.row_of(alias)->y(), r->y() + 29);
    EXPECT_EQ(g.row_of(spec)->x(), r->x() + 20);
    EXPECT_EQ(g.row_of(spec)->y(), r->y() + 58);
    // The header counts the event once, as 88 - 1 = 87. The nested rows are already inside that
    // height and must not be added again.
    EXPECT_EQ(g.table.event_header.height(), 87);
    // Row widths: the name plus 40, a nested row's width plus 40 when larger.
    const int nested = std::max(OET_FIXTURE::text_width("go_alias"), OET_FIXTURE::text_width("go_special")) + 40;
    // The texts are measured with the application font, so the expected widths follow the machine
    // the test runs on. Fixed numbers would hold for one font only.
    EXPECT_EQ(r->width(), std::max(OET_FIXTURE::text_width("go") + 40, nested + 40));
    EXPECT_EQ(g.table.event_header.width(), std::max(150, r->width()));
}

TEST(OetLayout, NewSpecialisationRowIsPlacedAtTheNextLayout) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* super = f.column("Super");
    MM_OBJECT_TYPE* sub = f.column("Sub");
    MM_EVENT* ev = f.row("go");
    // This layout gives the event its real place first, so the zeros checked below can only belong
    // to the row added afterwards.
    f.table.layout();
    MM_SPECIALISATION* spec = f.model.specialisation("go_special", ev, f.model.inheritance(super, sub));
    f.table.add_specialisation(spec);
    // Adding a specialisation makes its row but does not place it. Until a layout runs the row
    // stands at the origin, so callers must not read its place or hit-test it before then.
    EXPECT_EQ(f.row_of(spec)->x(), 0);
    EXPECT_EQ(f.row_of(spec)->y(), 0);
    f.table.layout();
    // With no alias in between, the specialisation is the first nested row and stands one step of
    // 29 below the top of its event.
    EXPECT_EQ(f.row_of(spec)->y(), f.row_of(ev)->y() + 29);
}

// Rows appended one by one stand where a full layout puts them, whatever
// changed between the appends.
TEST(OetLayout, AppendedRowsMatchAFullLayout) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* a = f.column("A");
    MM_OBJECT_TYPE* d = f.column("D");
    MM_EVENT* e1 = f.row("one");
    f.table.layout();
    f.row("two");
    // These two cells both fall in column A of row "one", which therefore needs 60 instead of 30
    // after "two" was already placed below it. The append of "three" has to take that growth into
    // account.
    f.cell(f.model.owned(a, e1));
    f.cell(f.model.acquired(f.cell(f.model.owned(d, e1)), f.model.dependency(a, d)));
    f.row("three");
    // The long name raises the column header, and with it the start of all rows. The layout that
    // follows moves the rows before "four" is appended.
    f.model.o_type("AVeryLongNameThatRaisesTheColumnHeader");
    f.table.add_o_type(f.model.db.o_type_list.last());
    f.table.layout();
    f.row("four");
    // The places are copied before the header is laid out again, since that layout would overwrite
    // any wrong place left by an append.
    std::vector<int> appended;
    for (const OET_EVENT* r : f.table.event_header.events) appended.push_back(r->y());
    f.table.event_header.layout();
    std::vector<int> full;
    for (const OET_EVENT* r : f.table.event_header.events) full.push_back(r->y());
    EXPECT_EQ(appended, full);
}

TEST(OetLayout, HitTests) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* a = f.column("A");
    MM_OBJECT_TYPE* b = f.column("B");
    MM_EVENT* e1 = f.row("one");
    MM_EVENT* e2 = f.row("two");
    MM_OWNED_METHOD* m = f.cell(f.model.owned(b, e2));
    f.table.layout();
    const int ax = f.column_of(a)->x(), bx = f.column_of(b)->x();
    const int y1 = f.row_of(e1)->y(), y2 = f.row_of(e2)->y();
    // The cases below are written for steps of exactly 39 and 29. If these sizes change, the test
    // stops here instead of failing on each point.
    ASSERT_EQ(bx, ax + 39);
    ASSERT_EQ(y2, y1 + 29);
    const int head_y = 10, head_x = 10;  // inside the column heads and row heads

    // Each row gives one point and what the five lookups must return there. A border pixel goes to
    // the earlier neighbour: ax + 39 equals bx and still gives A, and y2 still gives row "one".
    // The last row covers y2 to y2 + 29, so y2 + 30 lies in no row.
    const struct {
        const char* what;
        int x, y;
        MM_ELEMENT *column, *column_head, *row, *row_head, *cell;
    } cases[] = {
        {"column head", ax + 5, head_y, a, a, nullptr, nullptr, nullptr},
        // The shared border pixel belongs to the column that comes first.
        {"shared border", ax + 39, head_y, a, a, nullptr, nullptr, nullptr},
        {"40 right of the left edge", ax + 40, head_y, b, b, nullptr, nullptr, nullptr},
        {"row head", head_x, y1 + 3, nullptr, nullptr, e1, e1, nullptr},
        {"shared row border", head_x, y2, nullptr, nullptr, e1, e1, nullptr},
        {"body", ax + 5, y1 + 5, a, nullptr, e1, nullptr, nullptr},
        {"cell", bx + 20, y2 + 10, b, nullptr, e2, nullptr, m},
        {"below the cell", bx + 20, y2 + 30, b, nullptr, nullptr, nullptr, nullptr},
        {"right of the table", bx + 60, y2 + 10, nullptr, nullptr, e2, nullptr, nullptr},
    };
    // Columns, rows and cells are different types, and a lookup may return null. This turns each
    // result into the model element behind it, or null, so that one table of expectations serves
    // all five lookups.
    auto element = [](auto* item) -> MM_ELEMENT* { return item ? item->mm_element : nullptr; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lookups by x or y alone ignore the other coordinate, so they still answer beside or
        // below the table. Those taking both need the point inside the header, or inside a cell.
        EXPECT_EQ(element(f.table.o_type_at_x(c.x)), c.column);
        EXPECT_EQ(element(f.table.o_type_at(c.x, c.y)), c.column_head);
        EXPECT_EQ(element(f.table.event_at_y(c.y)), c.row);
        EXPECT_EQ(element(f.table.event_at(c.x, c.y)), c.row_head);
        EXPECT_EQ(element(f.table.cell_at(c.x, c.y)), c.cell);
    }
    // Rows are found by id: another object with the same id finds the row.
    MM_EVENT twin(e2->id, QStringLiteral("twin"));
    EXPECT_EQ(f.row_of(&twin), f.row_of(e2));
}

TEST(OetLayout, CellsOfEveryKindStandInTheirColumnsAndRows) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* master = f.column("Master");
    MM_OBJECT_TYPE* super = f.column("Super");
    MM_OBJECT_TYPE* sub = f.column("Sub");
    MM_DEPENDENCY* dep = f.model.dependency(master, super);
    MM_INHERITANCE* isa = f.model.inheritance(super, sub);
    // The mark nests Sub inside Super. Cells in Sub must still line up with Sub's own column and
    // not with the one around it.
    f.table.add_inheritance(isa);
    MM_EVENT* e = f.row("e");
    MM_ALIAS* alias = f.model.alias("e_alias", e);
    f.table.add_alias(alias);
    MM_SPECIALISATION* spec = f.model.specialisation("e_special", e, isa);
    f.table.add_specialisation(spec);

    // The order matters: each method is made from the one before it in its chain, and the owned
    // cell must exist before the inherited and acquired cells that hang under it.
    MM_OWNED_METHOD* owned = f.cell(f.model.owned(super, e, 'C'));
    MM_INHERITED_METHOD* inherited = f.cell(f.model.inherited(owned, isa));
    MM_ACQUIRED_METHOD* acquired = f.cell(f.model.acquired(owned, dep));
    MM_ALIASED_METHOD* aliased = f.cell(f.model.aliased(alias, acquired));
    MM_SPECIALISED_METHOD* specialised = f.cell(f.model.specialised(spec, inherited));
    f.table.layout();

    // The letter before the slash follows the kind of method and the one after it the type. The
    // 'C' of the owned method carries over to the inherited and specialised ones, while the alias
    // takes the 'M' of the acquired method it comes from.
    const struct {
        MM_METHOD* m;
        MM_OBJECT_TYPE* column;
        MM_ELEMENT* row;
        MM_METHOD* under;
        const char* label;
    } cases[] = {
        {owned, super, e, nullptr, "O/C"},        {inherited, sub, e, owned, "I/C"},
        {acquired, master, e, owned, "A/M"},  // a master takes part as a modifier,
        {aliased, master, alias, nullptr, "L/M"}, {specialised, sub, spec, nullptr, "S/C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const OET_METHOD* cell = f.cell_of(c.m);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->label(), QString::fromLatin1(c.label));
        EXPECT_EQ(cell->oet_o_type, f.column_of(c.column));
        EXPECT_EQ(cell->oet_event, f.row_of(c.row));
        EXPECT_EQ(cell->parent_cell() ? cell->parent_cell()->mm_element : nullptr, c.under);
        EXPECT_EQ(cell->x(), f.column_of(c.column)->x());
        EXPECT_EQ(cell->y(), f.row_of(c.row)->y());
    }
    EXPECT_EQ(f.cell_of(owned)->sub_methods.size(), 2u);
    // The chain starts with the cell itself and runs back to the owned method. It goes further
    // than parent_cell(), which is null for the aliased cell.
    EXPECT_EQ(f.table.origin_cells(f.cell_of(aliased)),
              (std::vector<OET_METHOD*>{f.cell_of(aliased), f.cell_of(acquired), f.cell_of(owned)}));
}

TEST(OetLayout, CellsThatAreNotMade) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* super = f.column("Super");
    MM_OBJECT_TYPE* sub = f.column("Sub");
    MM_INHERITANCE* isa = f.model.inheritance(super, sub);
    MM_EVENT* e = f.row("e");
    // The method exists in the model only at first, so the inherited method made from it finds no
    // parent cell and is dropped without an error.
    MM_OWNED_METHOD* owned = f.model.owned(super, e);
    // A sub cell whose parent method has no cell.
    f.cell(f.model.inherited(owned, isa));
    EXPECT_TRUE(f.table.methods.methods.empty());

    // A computed method whose match is shown, and a second computed match.
    f.cell(owned);
    // Same object type and same event as the shown method, and marked as computed before it is
    // added. Such a copy gets no cell, and a second one changes nothing either.
    MM_OWNED_METHOD* copy = f.model.owned(super, e);
    copy->set_computed(true);
    f.cell(copy);
    MM_OWNED_METHOD* copy2 = f.model.owned(super, e);
    copy2->set_computed(true);
    f.cell(copy2);
    EXPECT_EQ(f.table.methods.methods.size(), 1u);
    // A method whose row or column is missing.
    f.cell(f.model.owned(f.model.o_type("Absent"), e));
    // The event is made in the model without a row, just as "Absent" has no column. A cell needs
    // both, so the count stays at one.
    f.cell(f.model.owned(super, f.model.event("absent")));
    EXPECT_EQ(f.table.methods.methods.size(), 1u);
}

TEST(OetLayout, ReorderingColumnsAndRows) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* a = f.column("A");
    MM_OBJECT_TYPE* b = f.column("B");
    MM_OBJECT_TYPE* c = f.column("C");
    auto order = [&] {
        QStringList out;
        for (const OET_O_TYPE* col : f.table.o_type_header.o_types) out << col->mm_element->name();
        return out.join(QString());
    };
    // Without a layout the columns stand at (0, 0): a move that changes
    // nothing does not lay the header out either.
    OET_OBJECT_TYPE_HEADER& header = f.table.o_type_header;
    header.move_o_type_left(f.column_of(a));
    header.move_o_type_right(f.column_of(c));
    EXPECT_EQ(order(), "ABC");
    // Zero proves that no layout ran, because a laid-out column starts at the header's x or
    // further right. The first move that really changes the order does lay the header out.
    EXPECT_EQ(f.column_of(b)->x(), 0);
    header.move_o_type_left(f.column_of(b));
    EXPECT_EQ(order(), "BAC");
    EXPECT_EQ(f.column_of(a)->x(), header.x() + 39);
    header.move_o_type_right(f.column_of(b));
    EXPECT_EQ(order(), "ABC");
    // A swap exchanges two columns and leaves those between them alone: ABC becomes CBA. Swapping
    // a column with itself is allowed and keeps the order.
    header.swap_o_types(f.column_of(a), f.column_of(c));
    EXPECT_EQ(order(), "CBA");
    header.swap_o_types(f.column_of(b), f.column_of(b));
    EXPECT_EQ(order(), "CBA");

    // Cells go with their column and row.
    MM_EVENT* e1 = f.row("one");
    MM_EVENT* e2 = f.row("two");
    MM_OWNED_METHOD* ma = f.cell(f.model.owned(a, e1));
    MM_OWNED_METHOD* mc = f.cell(f.model.owned(c, e2));
    // The order is CBA at this point, so this swap brings back ABC. No layout is called after the
    // two swaps, so they must place columns, rows and cells themselves.
    f.table.swap_columns(f.column_of(c), f.column_of(a));
    f.table.swap_rows(f.row_of(e1), f.row_of(e2));
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(f.cell_of(ma)->x(), f.column_of(a)->x());
    EXPECT_EQ(f.cell_of(ma)->y(), f.row_of(e1)->y());
    EXPECT_EQ(f.cell_of(mc)->x(), f.column_of(c)->x());
    EXPECT_EQ(f.cell_of(mc)->y(), f.row_of(e2)->y());
    EXPECT_LT(f.row_of(e2)->y(), f.row_of(e1)->y());
    EXPECT_EQ(f.table.cell_at(f.column_of(a)->x() + 5, f.row_of(e1)->y() + 5), f.cell_of(ma));

    // A nested row changes its place in the list, not on screen.
    MM_ALIAS* alias = f.model.alias("one_alias", e1);
    f.table.add_alias(alias);
    f.table.layout();
    // Read after a layout, so the comparison is with a real place. The alias is the only row
    // nested under its event and is placed from that event, so its position in the list does not
    // move it.
    const int y = f.row_of(alias)->y();
    f.table.move_row_up(f.row_of(alias));
    EXPECT_EQ(OET_LISTS::index_of(f.table.event_header.events, f.row_of(alias)), 2);
    EXPECT_EQ(f.row_of(alias)->y(), y);
}
