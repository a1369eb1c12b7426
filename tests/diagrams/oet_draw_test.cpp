// Drawing of the object-event table through the canvas.
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

namespace {

// Rectangles are tried in the order they were recorded, and nth counts from 0. Because && stops
// early, nth-- runs only for a rectangle at exactly this corner, so the others don't use up the
// count. The result is null when too few match, and otherwise points into the canvas's list, so
// the canvas must outlive it.
const DRAWN_PRIMITIVE* rect_at(const RECORDING_CANVAS& canvas, QPoint corner, int nth = 0) {
    for (const auto& p : canvas.primitives())
        if (p.kind == DRAWN_PRIMITIVE::RECTANGLE && p.rect.topLeft() == corner && nth-- == 0) return &p;
    return nullptr;
}

}  // namespace

// Lays the table out once and draws it at three zooms. Expected places are computed from the
// unscaled layout each time, so drawing must not alter the layout itself.
TEST(OetDraw, EveryPlaceScalesWithTheZoom) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* o = f.column("Ab");
    MM_EVENT* e = f.row("pay");
    MM_ALIAS* alias = f.model.alias("pay2", e);
    f.table.add_alias(alias);
    f.cell(f.model.owned(o, e, 'C'));
    f.table.layout();
    const OET_O_TYPE* col = f.column_of(o);
    const OET_EVENT* row = f.row_of(e);
    const OET_EVENT* arow = f.row_of(alias);
    // Read after layout(), since these are the table's right and bottom edges once everything is
    // placed. Widths and heights reaching them are checked with one unit more.
    const int W = f.table.common_dimensions.x, H = f.table.common_dimensions.y;

    // Set in the pass at zoom 100 and compared in the pass at 200, so 100 has to stay ahead of 200
    // in the list.
    int base_font_height = 0;
    for (int zoom : {100, 200, 50}) {
        SCOPED_TRACE(zoom);
        RECORDING_CANVAS canvas;
        f.table.draw({canvas, zoom, false});
        // Multiplies before the whole-number division, so fractions are cut off: at zoom 50, 15
        // becomes 750 / 100 = 7. Sizes below are scaled as one value, not as the difference of two
        // scaled corners, which could differ by a pixel.
        auto S = [zoom](int v) { return v * zoom / 100; };
        // Column: from its head to the table's bottom edge.
        const auto* c = rect_at(canvas, {S(col->x()), S(col->y())});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rect.size(), QSize(S(40), S(H - col->y() + 1)));
        EXPECT_EQ(c->brush, COLOR_CST::white());
        // The name, one letter per line.
        const auto letters = canvas.of_kind(DRAWN_PRIMITIVE::TEXT);
        // Takes the first two recorded texts as the column's letters, so the column's name must be
        // drawn before the texts of rows and cells.
        ASSERT_GE(letters.size(), 2u);
        EXPECT_EQ(letters[0].text, "A");
        EXPECT_EQ(letters[0].points[0], QPoint(S(col->x() + 20), S(col->y() + 40)));
        // The step of 15 between letters is scaled by itself and then added to the scaled start.
        // At zoom 50 a start of 41 gives 20 + 7 = 27, while scaling 56 in one go would give 28.
        EXPECT_EQ(letters[1].points[0], QPoint(S(col->x() + 20), S(col->y() + 40) + 15 * zoom / 100));
        const int font_height = QFontMetrics(letters[0].font).height();
        if (zoom == 100) base_font_height = font_height;
        // Font heights come back as whole pixels, so doubling the zoom need not double them
        // exactly.
        if (zoom == 200) {
            EXPECT_NEAR(font_height, 2 * base_font_height, 2);
        }
        // Row: out to the table's right edge; name at +15, +15.
        const auto* r = rect_at(canvas, {S(row->x()), S(row->y())});
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->rect.size(), QSize(S(W - row->x() + 1), S(row->height())));
        EXPECT_EQ(canvas.text_primitive("pay")->points[0], QPoint(S(row->x() + 15), S(row->y() + 15)));
        // Alias row: a double frame.
        ASSERT_NE(rect_at(canvas, {S(arow->x()), S(arow->y())}), nullptr);
        // The inner frame starts 2 further in and is 2 narrower than the outer one, so both end at
        // the same right edge. Its height is 4 less, which leaves 2 free above and below.
        const auto* inner = rect_at(canvas, {S(arow->x() + 2), S(arow->y() + 2)});
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->rect.size(), QSize(S(W - arow->x() - 1), S(arow->height() - 4)));
        EXPECT_EQ(canvas.text_primitive("pay2")->points[0], QPoint(S(arow->x() + 15), S(arow->y() + 15)));
        // The cell's label.
        const OET_METHOD* cell = f.table.methods.methods.front();
        EXPECT_EQ(canvas.text_primitive("O/C")->points[0], QPoint(S(cell->x() + 5), S(cell->y() + 15)));
    }
}

TEST(OetDraw, CellColoursAndCheckFrames) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* master = f.column("M");
    MM_OBJECT_TYPE* o = f.column("O");
    MM_EVENT* e = f.row("e");
    MM_OWNED_METHOD* own = f.cell(f.model.owned(o, e));
    MM_ACQUIRED_METHOD* acquired = f.cell(f.model.acquired(own, f.model.dependency(master, o)));
    f.table.layout();
    OET_METHOD* own_cell = f.cell_of(own);
    OET_METHOD* acquired_cell = f.cell_of(acquired);

    // Selection turns black to red and light grey to light red, but an alias name stays light blue
    // whether or not the cell is selected.
    const struct {
        const char* what;
        bool disabled, selected, alias_name;
        QColor colour;
    } cases[] = {
        {"plain", false, false, false, COLOR_CST::black()},
        {"selected", false, true, false, COLOR_CST::red()},
        {"disabled", true, false, false, COLOR_CST::light_grey()},
        {"disabled and selected", true, true, false, COLOR_CST::light_red()},
        {"alias name", false, false, true, COLOR_CST::light_blue()},
        {"alias name, selected", false, true, true, COLOR_CST::light_blue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on the model's method with no call to the table, so the expected colours hold only
        // if the label's colour follows the method's present state.
        own->is_disabled = c.disabled;
        acquired->alias_name = c.alias_name ? QStringLiteral("nick") : QString();
        OET_METHOD* cell = c.alias_name ? acquired_cell : own_cell;
        cell->set_selected(c.selected);
        EXPECT_EQ(cell->label_colour(), c.colour);
        RECORDING_CANVAS canvas;
        f.table.draw({canvas, 100, false});
        EXPECT_EQ(canvas.text_primitive(cell->label())->pen, c.colour);
        // The same two cells serve all cases. Without this, a cell selected in one case would
        // still be selected when a later case uses the other cell.
        cell->set_selected(false);
    }
    own->is_disabled = false;

    // The check frames: green for a method the user made, red for a computed one.
    acquired->set_computed(true);
    RECORDING_CANVAS canvas;
    f.table.draw({canvas, 100, true});
    const auto* own_frame = rect_at(canvas, {own_cell->x() + 1, own_cell->y() + 1});
    ASSERT_NE(own_frame, nullptr);
    EXPECT_EQ(own_frame->pen, COLOR_CST::green());
    // The frame lies 1 inside the cell on each side: a cell of 40 x 30 gives 38 x 28.
    EXPECT_EQ(own_frame->rect.size(), QSize(38, 28));
    EXPECT_EQ(rect_at(canvas, {acquired_cell->x() + 1, acquired_cell->y() + 1})->pen, COLOR_CST::red());

    // At zoom 200 a cell at (100, 60) gets a 76 x 56 frame at (202, 122).
    own_cell->set_position(100, 60);
    RECORDING_CANVAS zoomed;
    own_cell->draw_check_frame({zoomed, 200, true}, COLOR_CST::green());
    ASSERT_EQ(zoomed.primitives().size(), 1u);
    // The inset is added before scaling: (100 + 1) * 2 = 202 and (60 + 1) * 2 = 122, with 38 x 28
    // doubled to 76 x 56.
    EXPECT_EQ(zoomed.primitives()[0].rect, QRect(202, 122, 76, 56));
}

TEST(OetDraw, AbstractColumnIsGreyAndOriginLinksFollowTheChain) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* master = f.column("M");
    MM_OBJECT_TYPE* o = f.column("O");
    // This flag is what turns the column's brush grey; the column of M, left without it, stays
    // white.
    o->set_specialisation_total(true);
    MM_EVENT* e = f.row("e");
    MM_OWNED_METHOD* own = f.cell(f.model.owned(o, e));
    MM_ACQUIRED_METHOD* acquired = f.cell(f.model.acquired(own, f.model.dependency(master, o)));
    f.table.layout();
    RECORDING_CANVAS canvas;
    f.table.draw({canvas, 100, false});
    EXPECT_EQ(rect_at(canvas, {f.column_of(o)->x(), f.column_of(o)->y()})->brush, COLOR_CST::grey());
    EXPECT_EQ(rect_at(canvas, {f.column_of(master)->x(), f.column_of(master)->y()})->brush, COLOR_CST::white());

    RECORDING_CANVAS links;
    f.cell_of(acquired)->draw_origin_links({links, 200, false}, f.table);
    ASSERT_EQ(links.primitives().size(), 1u);
    const OET_METHOD* a = f.cell_of(acquired);
    const OET_METHOD* b = f.cell_of(own);
    // The link is one line of three points: the acquired cell's centre, a bend 5 right of and 10
    // below it, and the centre of the source cell. The bend's offset scales too, so at zoom 200 it
    // is 10 and 20 pixels.
    EXPECT_EQ(links.primitives()[0].points, (QVector<QPoint>{{2 * a->center_x(), 2 * a->center_y()},
                                                             {2 * (a->center_x() + 5), 2 * (a->center_y() + 10)},
                                                             {2 * b->center_x(), 2 * b->center_y()}}));
    RECORDING_CANVAS none;
    // An owned method comes from no other method, so its chain is empty and nothing is drawn.
    f.cell_of(own)->draw_origin_links({none, 100, false}, f.table);
    EXPECT_TRUE(none.primitives().empty());
}
