// Geometry and drawing of the EDG figures: boxes, dependency lines with their
// labels, inheritances with their clusters, comments.
#include "diagrams/figures/edg_db.h"
#include "tests/support/model_builder.h"
#include "tests/support/deadlines.h"
#include "tests/support/recording_canvas.h"

#include <QElapsedTimer>

#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Measures with the application's font, so the expected sizes follow the machine's fonts instead
// of being fixed numbers. The application object must exist before this is called.
int text_width(const QString& s) { return QFontMetrics(QGuiApplication::font()).horizontalAdvance(s); }
int line_height() { return QFontMetrics(QGuiApplication::font()).height(); }

// A line end whose neighbour point is `next`.
struct PROBE_LINE {
    EDG_POLYLINE polyline;
    EDG_SORTABLE_LINE end;
    explicit PROBE_LINE(QPoint next) : polyline(QVector<QPoint>{QPoint(0, 0), next}) {
        // The end keeps the address of the polyline inside the same object, so a probe must stay
        // where it was built. That is why the spreading test holds its probes through unique_ptr.
        end.set_polyline(&polyline);
        end.set_first(true);
    }
};

// The figures are tested here without an engine: the builder supplies model elements, the database
// turns them into figures, and the canvas records what is drawn so that tests can compare
// primitives.
struct FIGURES : ::testing::Test {
    MODEL_BUILDER model;
    EDG_DB db;
    RECORDING_CANVAS canvas;

    EDG_O_TYPE* box(const QString& name, QPoint centre) {
        // The clicked coordinate becomes the centre of the next box, so it has to be set before
        // the box is added.
        db.set_last_clicked_coordinate(centre);
        return db.add_o_type(model.o_type(name));
    }
    // The canvas is emptied first so that counts of primitives refer to this drawing alone, and
    // the layout runs before the drawing that depends on it. The zoom is a percentage, and vorane
    // chooses between dots with arrow heads and written cardinalities.
    void draw(int zoom = 100, bool vorane = true) {
        canvas.clear();
        DRAW_CONTEXT context{canvas, zoom, vorane};
        db.layout();
        db.draw(context);
    }
    // Gives 0 when no side holds the end.
    int side_of(EDG_O_TYPE* b, const EDG_SORTABLE_LINE* e) {
        if (b->upper_raster.has(e)) return RASTER_CST::upper_side;
        if (b->lower_raster.has(e)) return RASTER_CST::lower_side;
        if (b->left_raster.has(e)) return RASTER_CST::left_side;
        if (b->right_raster.has(e)) return RASTER_CST::right_side;
        return 0;
    }
};

}  // namespace

TEST_F(FIGURES, BoxSizeFollowsTheNameAndTheContractState) {
    EDG_O_TYPE* b = box("Customer", {200, 200});
    EXPECT_EQ(b->width(), text_width("Customer") + 40);
    EXPECT_EQ(b->height(), 50);
    EXPECT_EQ(b->text_position(), QPoint(b->left() + 20, b->bottom() - 20));
    b->set_is_contract(true);
    EXPECT_EQ(b->width(), 20);
    EXPECT_EQ(b->height(), 25);
    // A contracted box is 20 by 25 around its centre. Half of 25 is cut to 12, so the top is 200 -
    // 12 = 188. Points on the edge, 10 to the side and 12 below the centre, still count as inside,
    // and 211 no longer does.
    EXPECT_EQ(b->left(), 190);
    EXPECT_EQ(b->top(), 188);
    EXPECT_TRUE(b->contains({190, 188}));
    EXPECT_TRUE(b->contains({210, 212}));
    EXPECT_FALSE(b->contains({211, 200}));
}

TEST_F(FIGURES, LineEndsChooseTheSideBySlopeAndBand) {
    EDG_O_TYPE* b = box("Order", {200, 200});
    // The width is taken while the box is expanded, so the distances in the rows stay the same
    // when a later row contracts it.
    const int w = b->width();
    struct ROW {
        bool contract;
        QPoint next;
        int side;
    };
    // The band reaches 10 beyond half the height: 25 + 10 gives 165 to 235 for the expanded box,
    // and 12 + 10 gives 178 to 222 for the contracted one, with the limits themselves outside. A
    // flat line goes to the left or right side only from inside the band. The contracted aspect is
    // 20 / 25 = 0.8, and the last row's 10 / 20 = 0.5 is steeper, so it goes up although 180 lies
    // in the band.
    const ROW rows[] = {
        {false, {200 + 10 * w, 260}, RASTER_CST::lower_side},  // flat, but outside the band
        {false, {200 + 10 * w, 230}, RASTER_CST::right_side},  // flat and inside the band
        {false, {200 + 10 * w, 235}, RASTER_CST::lower_side},  // the band is open
        {false, {200 + w, 250}, RASTER_CST::lower_side},  // exactly on the diagonal
        {false, {50, 200}, RASTER_CST::left_side},
        {false, {200, 200}, RASTER_CST::upper_side},  // the centre itself
        {false, {200 - 10 * w, 170}, RASTER_CST::left_side},
        {true, {400, 222}, RASTER_CST::lower_side},  // contract band 178 .. 222
        {true, {400, 221}, RASTER_CST::right_side},
        {true, {210, 180}, RASTER_CST::upper_side},  // ratio 0.5 below aspect 0.8
    };
    for (const ROW& row : rows) {
        b->set_is_contract(row.contract);
        PROBE_LINE line(row.next);
        b->attach_line(&line.end);
        EXPECT_EQ(side_of(b, &line.end), row.side) << row.next.x() << "," << row.next.y();
        EXPECT_EQ(line.end.raster_orientation, row.side);
        // Attaching writes the place both into the end and into its polyline, and the two must
        // agree.
        EXPECT_EQ(line.end.end_point(), line.end.raster);
        // The probe dies at the end of this round, so the box has to let go of its end first. It
        // also leaves the box empty for the next row.
        EXPECT_TRUE(b->detach_line(&line.end));
        EXPECT_FALSE(b->detach_line(&line.end));  // held nowhere: nothing changes
    }
}

TEST(EdgSpreading, EndsAreSpreadEvenlyAndCrossingNeighboursExchanged) {
    struct ROW {
        bool horizontal;
        std::vector<int> neighbours;
        std::vector<int> placed;
    };
    // A length of 100 is divided into one gap more than there are ends: three ends stand at 25, 50
    // and 75, two at 33 and 66 after rounding down. For neighbours 3, 2, 1 the first pair swaps to
    // 50, 25, 75, then the second pair swaps to 50, 75, 25, and no further pass follows. The row
    // without ends shows that an empty side is accepted.
    const ROW rows[] = {
        {true, {0, 0, 0}, {25, 50, 75}},  {true, {-1000, 1000}, {33, 66}},
        {true, {1000, -1000}, {66, 33}},  // crossing: exchanged
        {true, {3, 2, 1}, {50, 75, 25}},  // one pass, on the exchanged places
        {false, {1000, -1000}, {66, 33}}, {true, {}, {}},
    };
    for (const ROW& row : rows) {
        // The list below holds bare pointers into these probes, so they are declared first and
        // outlive it.
        std::vector<std::unique_ptr<PROBE_LINE>> lines;
        EDG_SORTED_LINE_LIST side;
        for (int n : row.neighbours) {
            // The neighbour's coordinate along the side is the one that decides about crossing;
            // the other one is a fixed 500.
            lines.push_back(std::make_unique<PROBE_LINE>(row.horizontal ? QPoint(n, 500) : QPoint(500, n)));
            side.extend(&lines.back()->end);
        }
        if (row.horizontal)
            EDG_O_TYPE::spread_horizontal(side, 100, 10, 0);
        else
            EDG_O_TYPE::spread_vertical(side, 100, 10, 0);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const QPoint want = row.horizontal ? QPoint(row.placed[k], 10) : QPoint(10, row.placed[k]);
            EXPECT_EQ(lines[k]->end.raster, want) << "end " << k;
            // The polyline has to move with its end, or the line would be drawn from its old
            // point.
            EXPECT_EQ(lines[k]->polyline.first_point(), want) << "end " << k;
            EXPECT_EQ(side.at(int(k)), &lines[k]->end);  // the order is kept
        }
    }
}

TEST(EdgSortedLines, OrderedInsertionKeepsArrivalOrderForEqualPoints) {
    EDG_POLYLINE a(QVector<QPoint>{{10, 0}, {10, 50}}), b(QVector<QPoint>{{10, 0}, {10, 50}}),
        c(QVector<QPoint>{{5, 0}, {5, 50}});
    EDG_SORTABLE_LINE ea, eb, ec;
    ea.set_polyline(&a);
    eb.set_polyline(&b);
    ec.set_polyline(&c);
    // Last points are compared for ends that are not first.
    EDG_SORTED_LINE_LIST list;
    // The third line lies at 5 and so moves ahead of the two at 10 although it comes last. Those
    // two are equal, and the later one stays behind the earlier.
    list.insert_by_x(&ea);
    list.insert_by_x(&eb);
    list.insert_by_x(&ec);
    EXPECT_EQ(list.at(0), &ec);
    EXPECT_EQ(list.at(1), &ea);
    EXPECT_EQ(list.at(2), &eb);
}

TEST_F(FIGURES, BoxesStayOnTheCanvasWhenMovedAndCarryTheirLabels) {
    EDG_O_TYPE* b = box("A", {5, 5});
    b->set_is_contract(true);
    // The contracted box reaches 10 to the side and 12 up, so the nearest centre that keeps it on
    // the canvas is 10,12.
    b->keep_on_canvas();
    EXPECT_EQ(b->center(), QPoint(10, 12));
    EDG_O_TYPE* master = box("M", {300, 100});
    EDG_O_TYPE* dependent = box("D", {300, 400});
    EDG_DEPENDENCY* d = db.add_dependency(model.dependency(master->mm_element, dependent->mm_element));
    const QPoint card = d->master_card.coord, dep_card = d->dep_card.coord;
    // Only the label at the master's end travels along, by the same 10 and -5. The label at the
    // other end belongs to the box that stood still.
    master->move(10, -5);
    EXPECT_EQ(d->master_card.coord, card + QPoint(10, -5));
    EXPECT_EQ(d->dep_card.coord, dep_card);
    // A move that would leave the canvas stops with the left edge at 0.
    master->move(-1000, 0);
    EXPECT_EQ(master->left(), 0);
}

TEST_F(FIGURES, BoxDrawingColoursZoomAndContractFill) {
    EDG_O_TYPE* b = box("Invoice", {201, 200});
    struct ROW {
        bool selected, total, contract;
        int zoom;
        QColor colour;
    };
    // Being selected outranks a total specialisation, as the third row shows, and a contracted box
    // is filled with its outline colour.
    const ROW rows[] = {
        {false, false, false, 100, COLOR_CST::black()}, {false, true, false, 100, COLOR_CST::grey()},
        {true, true, false, 100, COLOR_CST::red()},     {false, false, false, 50, COLOR_CST::black()},
        {false, false, true, 150, COLOR_CST::black()},
    };
    for (const ROW& row : rows) {
        // All three states are set anew for every row, because the same box is used throughout.
        b->is_selected = row.selected;
        b->mm_element->set_specialisation_total(row.total);
        b->set_is_contract(row.contract);
        draw(row.zoom);
        const auto rects = canvas.of_kind(DRAWN_PRIMITIVE::RECTANGLE);
        ASSERT_EQ(rects.size(), 1u);
        // Each value is multiplied before it is divided and is cut on its own. The contracted box
        // at zoom 150 has left 191, which gives 286, and height 25, which gives 37. Scaling the
        // right or bottom edge instead could differ by one.
        auto z = [&](int v) { return v * row.zoom / 100; };
        EXPECT_EQ(rects[0].rect, QRect(z(b->left()), z(b->top()), z(b->width()), z(b->height())));
        EXPECT_EQ(rects[0].pen, row.colour);
        // A box that is not contracted is drawn without a fill, which is recorded as a default
        // colour.
        EXPECT_EQ(rects[0].brush, row.contract ? row.colour : QColor());
        const auto* name = canvas.text_primitive("Invoice");
        if (row.contract) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->points[0], QPoint(z(b->left() + 20), z(b->bottom() - 20)));
            EXPECT_EQ(name->pen, row.colour);
        }
    }
}

TEST_F(FIGURES, DependencyMarksInBothNotations) {
    EDG_O_TYPE* master = box("M", {100, 100});
    EDG_O_TYPE* dependent = box("D", {100, 300});
    MM_DEPENDENCY* dep = model.dependency(master->mm_element, dependent->mm_element, 2, "has");
    EDG_DEPENDENCY* d = db.add_dependency(dep);
    struct ROW {
        int code;
        int zoom;
        bool vorane;
        QRect circle;
        QColor fill;
        bool arrow;
        QString label;
    };
    // The dot has radius 7 around the end at 100,125, hence 93,118 with size 14. At zoom 150 this
    // becomes 139 (139.5 cut), 177 and 21. Codes 3 and 4 are mandatory and give a filled dot or a
    // label starting with 1, while codes 2 and 4 are many and give an arrow head or a star.
    const ROW rows[] = {
        {1, 100, true, {93, 118, 14, 14}, COLOR_CST::white(), false, ""},  // optional: hollow
        {3, 100, true, {93, 118, 14, 14}, COLOR_CST::black(), false, ""},  // mandatory: filled
        {2, 150, true, {139, 177, 21, 21}, COLOR_CST::white(), true, ""},  // many: arrow head
        {2, 100, false, {}, {}, false, "0..*"},
        {4, 100, false, {}, {}, false, "1..*"},
        {3, 100, false, {}, {}, false, "1..1"},
    };
    for (const ROW& row : rows) {
        dep->set_cardinality(row.code);
        draw(row.zoom, row.vorane);
        const auto ellipses = canvas.of_kind(DRAWN_PRIMITIVE::ELLIPSE);
        const auto polygons = canvas.of_kind(DRAWN_PRIMITIVE::POLYGON);
        // In the other notation both marks give way to two labels, the cardinality at the
        // dependent's end and a plain 1 at the master's.
        if (!row.vorane) {
            EXPECT_TRUE(ellipses.empty());
            EXPECT_TRUE(polygons.empty());
            ASSERT_NE(canvas.text_primitive(row.label), nullptr) << row.label.toStdString();
            ASSERT_NE(canvas.text_primitive("1"), nullptr);
            EXPECT_EQ(canvas.text_primitive(row.label)->points[0], d->dep_card.coord);
            continue;
        }
        ASSERT_EQ(ellipses.size(), 1u);
        EXPECT_EQ(ellipses[0].rect, row.circle);
        EXPECT_EQ(ellipses[0].brush, row.fill);
        EXPECT_EQ(ellipses[0].pen, COLOR_CST::black());
        EXPECT_EQ(polygons.size(), row.arrow ? 1u : 0u);
        EXPECT_EQ(canvas.text_primitive("0..*"), nullptr);
    }
    // The arrow head of a line running straight down: tip on the box, barbs
    // 12 long at 0.3 radians either side.
    dep->set_cardinality(2);
    draw();
    EXPECT_DOUBLE_EQ(d->arrow_angle(), M_PI / 2);
    const auto arrow = canvas.of_kind(DRAWN_PRIMITIVE::POLYGON);
    ASSERT_EQ(arrow.size(), 1u);
    // The tip is on the dependent's top edge, 300 - 25 = 275. The barbs lie 12 * cos 0.3 = 11.46
    // back and 12 * sin 0.3 = 3.55 to either side, which gives 263.54, 103.55 and 96.45 before the
    // fractions are cut.
    EXPECT_EQ(arrow[0].points, (QVector<QPoint>{{100, 275}, {103, 263}, {96, 263}}));
    // Coinciding ends still give an angle.
    d->master_line.raster = d->dependent_line.raster;
    EXPECT_FALSE(std::isnan(d->arrow_angle()));
}

TEST_F(FIGURES, DependencyLabelsPlacesAndColours) {
    EDG_O_TYPE* master = box("M", {100, 100});
    EDG_O_TYPE* dependent = box("D", {100, 300});
    EDG_DEPENDENCY* d = db.add_dependency(model.dependency(master->mm_element, dependent->mm_element, 3, "owns"));
    draw(100, false);
    // Master end on the lower side, dependent end on the upper side.
    EXPECT_EQ(d->master_line.raster, QPoint(100, 125));
    EXPECT_EQ(d->dependent_line.raster, QPoint(100, 275));
    // Text is placed by its baseline, so a label below the box needs a full line height besides
    // the gap of 10, while the one above a box needs only the gap: 275 - 10 = 265.
    EXPECT_EQ(d->master_card.coord, QPoint(100, 125 + line_height() + 10));
    EXPECT_EQ(d->dep_card.coord, QPoint(100, 265));
    // The name is centred on the middle of the segment, 100,200, with its baseline half a line
    // height above it.
    EXPECT_EQ(d->name_box.coord, QPoint(100 - text_width("owns") / 2, 200 - line_height() / 2));
    EXPECT_TRUE(d->name_box.has_point(d->name_box.coord));  // left edge on the baseline
    EXPECT_TRUE(d->name_box.has_point(d->name_box.coord + QPoint(text_width("owns"), -line_height())));
    EXPECT_FALSE(d->name_box.has_point(d->name_box.coord + QPoint(0, 1)));
    // A label on a left side ends 10 before the attachment point.
    d->dependent_line.raster_orientation = RASTER_CST::left_side;
    // Only the label of the end passed in is placed again, here as if that end sat on a left side,
    // where the text must finish before the box's line.
    d->place_boxes(d->dependent_line);
    EXPECT_EQ(d->dep_card.coord.x() + d->dep_card.width(), 100 - 10);
    d->place_boxes(d->dependent_line);

    struct ROW {
        bool master_sel, dependent_sel, line_sel, card_sel;
        QColor line, card;
    };
    // The line turns red when it or its master is selected, but not for its dependent. The name
    // follows the line's own selection alone, and a label follows only its own.
    const ROW rows[] = {
        {false, false, false, false, COLOR_CST::black(), COLOR_CST::black()},
        {true, false, false, false, COLOR_CST::red(), COLOR_CST::black()},
        {false, true, false, false, COLOR_CST::black(), COLOR_CST::black()},
        {false, false, true, false, COLOR_CST::red(), COLOR_CST::black()},
        {false, false, false, true, COLOR_CST::black(), COLOR_CST::red()},
    };
    for (const ROW& row : rows) {
        master->is_selected = row.master_sel;
        dependent->is_selected = row.dependent_sel;
        d->is_selected = row.line_sel;
        d->dep_card.is_selected = row.card_sel;
        canvas.clear();
        DRAW_CONTEXT context{canvas, 100, false};
        // The dependency is drawn directly, without a layout, since only colours are checked and
        // the orientation set by hand above would otherwise be worked out again.
        d->draw(context);
        EXPECT_EQ(canvas.of_kind(DRAWN_PRIMITIVE::POLYLINE).at(0).pen, row.line);
        EXPECT_EQ(canvas.text_primitive("owns")->pen, row.line_sel ? COLOR_CST::red() : COLOR_CST::black());
        EXPECT_EQ(canvas.text_primitive("1..1")->pen, row.card);
        // A selected label is tied to its own end by a segment.
        EXPECT_EQ(canvas.of_kind(DRAWN_PRIMITIVE::LINE).size(), row.card_sel ? 1u : 0u);
    }
}

namespace {

// The rectangle a drawn text takes: its advance and the font's ascent and
// descent around the baseline.
QRect edg_fig_drawn_text_box(const DRAWN_PRIMITIVE& text) {
    // The measurements use the font recorded with the text, so they match what was drawn at that
    // zoom.
    const QFontMetrics m(text.font);
    const QPoint at = text.points[0];
    return QRect(QPoint(at.x(), at.y() - m.ascent()),
                 QPoint(at.x() + m.horizontalAdvance(text.text), at.y() + m.descent()));
}

QRect edg_fig_bounds_of(const QVector<QPoint>& points) {
    // Starting at the first point keeps the origin out of the result. For an empty list value(0)
    // gives 0,0 instead of failing.
    QRect r(points.value(0), points.value(0));
    for (QPoint p : points) r |= QRect(p, p);
    return r;
}

}  // namespace

TEST_F(FIGURES, ANameNeverCoversTheDotOrTheArrowHead) {
    // A first segment of each length in each direction from the master's box,
    // then a right-angled bend; and two boxes so close that the arrow head
    // comes near the name.
    struct ROW {
        QPoint direction;
        int length;
        QPoint dependent;
        QString name;
    };
    // The two loops give five directions, four lengths and two names, 40 bent lines, and five more
    // rows place the dependent close to the master.
    std::vector<ROW> rows;
    for (QPoint direction : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1), QPoint(1, 1)})
        for (int length : {4, 12, 20, 30})
            for (const char* name : {"places", "Warehouse"}) rows.push_back({direction, length, {}, name});
    for (QPoint dependent : {QPoint(300, 375), QPoint(300, 225), QPoint(420, 300), QPoint(180, 300), QPoint(390, 365)})
        rows.push_back({{}, 0, dependent, "owns"});
    for (const ROW& row : rows) {
        // Every row gets its own model and figures, so nothing left over from an earlier one can
        // influence a place.
        MODEL_BUILDER m;
        EDG_DB area;
        area.set_last_clicked_coordinate(QPoint(300, 300));
        EDG_O_TYPE* master = area.add_o_type(m.o_type("Customer"));
        // A bent row leaves its dependent at 0,0, which QPoint counts as null, and that marks the
        // row as bent.
        const bool bent = row.dependent.isNull();
        // The dependent of a bent line is put well away from the bend. For the direction 1,0 it
        // lands at 750,500.
        area.set_last_clicked_coordinate(bent ? QPoint(300, 300) + 250 * row.direction + QPoint(200, 200)
                                              : row.dependent);
        EDG_O_TYPE* dependent = area.add_o_type(m.o_type("Order"));
        EDG_DEPENDENCY* d = area.add_dependency(m.dependency(master->mm_element, dependent->mm_element, 4, row.name));
        if (bent) {
            // The line starts on the side that the direction points to, at 300 on the other axis.
            // The diagonal starts at the lower right corner.
            const QPoint edge(row.direction.x() > 0   ? master->right()
                              : row.direction.x() < 0 ? master->left()
                                                      : 300,
                              row.direction.y() > 0   ? master->bottom()
                              : row.direction.y() < 0 ? master->top()
                                                      : 300);
            const QPoint bend = edge + row.length * row.direction;
            // The line turns off vertically after a first segment with a sideways part and
            // horizontally after one that runs straight up or down.
            const QPoint corner = bend + (row.direction.x() != 0 ? QPoint(0, 200) : QPoint(200, 0));
            d->master_polyline().set_points({edge, bend, corner, dependent->center()});
        }
        canvas.clear();
        DRAW_CONTEXT context{canvas, 100, true};
        area.layout();
        area.draw(context);
        // The loop has many rows, so each failure message carries the row it came from.
        const std::string where = (QString("%1,%2 x %3, dependent %4,%5 ")
                                       .arg(row.direction.x())
                                       .arg(row.direction.y())
                                       .arg(row.length)
                                       .arg(row.dependent.x())
                                       .arg(row.dependent.y()) +
                                   row.name)
                                      .toStdString();
        const DRAWN_PRIMITIVE* name = canvas.text_primitive(row.name);
        ASSERT_NE(name, nullptr) << where;
        EXPECT_EQ(name->points[0], d->name_box.coord) << where;
        // At least three units of white between the name and each mark.
        const QRect text = edg_fig_drawn_text_box(*name).adjusted(-3, -3, 3, 3);
        const auto dots = canvas.of_kind(DRAWN_PRIMITIVE::ELLIPSE);
        const auto heads = canvas.of_kind(DRAWN_PRIMITIVE::POLYGON);
        // Cardinality 4 was chosen because it draws a dot and an arrow head, so both marks are
        // there to be avoided.
        ASSERT_EQ(dots.size(), 1u) << where;
        ASSERT_EQ(heads.size(), 1u) << where;
        // The dot's rectangle is widened by one because its outline also touches the far edge, at
        // x + width and y + height.
        EXPECT_FALSE(text.intersects(dots[0].rect.adjusted(0, 0, 1, 1))) << where;
        EXPECT_FALSE(text.intersects(edg_fig_bounds_of(heads[0].points))) << where;
        // The pen finds the line, not the name, on the dot.
        EXPECT_FALSE(d->name_box.has_point(d->master_line.raster)) << where;
        // This is the dot itself: 7 to each side of the attachment point and the point in the
        // middle make 15.
        EXPECT_FALSE(d->name_box.area().intersects(QRect(d->master_line.raster - QPoint(7, 7), QSize(15, 15))))
            << where;
    }
}

TEST_F(FIGURES, ANameWithRoomStaysBesideTheMiddleOfTheFirstSegment) {
    EDG_O_TYPE* master = box("M", {100, 100});
    EDG_O_TYPE* dependent = box("D", {400, 100});
    EDG_DEPENDENCY* d = db.add_dependency(model.dependency(master->mm_element, dependent->mm_element, 4, "owns"));
    // The value 400 stands for a straight line without a bend. The other two end the first segment
    // at that x and lead the line down to 300.
    for (int bend_x : {200, 240, 400}) {
        const QPoint start(master->right(), 100);
        const QVector<QPoint> points =
            bend_x == 400 ? QVector<QPoint>{start, {dependent->left(), 100}}
                          : QVector<QPoint>{start, {bend_x, 100}, {bend_x, 300}, {dependent->left(), 300}};
        d->master_polyline().set_points(points);
        draw();
        // The points are read back after drawing because the layout may move the ends. They are
        // numbered from 1, so these two bound the first segment.
        const QPoint p1 = d->master_polyline().point(1), p2 = d->master_polyline().point(2);
        ASSERT_EQ(p1.y(), 100);
        ASSERT_EQ(p2.y(), 100);
        EXPECT_EQ(d->name_box.coord, QPoint((p1.x() + p2.x()) / 2 - text_width("owns") / 2, 100 - line_height() / 2))
            << bend_x;
    }
    // A name moved off the dot comes back when its segment grows again; the
    // same layout twice gives the same place.
    d->master_polyline().set_points(
        {{master->right(), 100}, {master->right() + 10, 100}, {master->right() + 10, 300}, {dependent->left(), 300}});
    draw();
    const QPoint moved = d->name_box.coord;
    EXPECT_NE(moved, QPoint(master->right() + 5 - text_width("owns") / 2, 100 - line_height() / 2));
    // Drawing again must not push the name further. Its place has to follow from the line and not
    // from where the name was before.
    draw();
    EXPECT_EQ(d->name_box.coord, moved);
    d->master_polyline().set_points({{master->right(), 100}, {dependent->left(), 100}});
    draw();
    const QPoint p1 = d->master_polyline().point(1), p2 = d->master_polyline().point(2);
    EXPECT_EQ(d->name_box.coord, QPoint((p1.x() + p2.x()) / 2 - text_width("owns") / 2, 100 - line_height() / 2));
}

TEST_F(FIGURES, LayoutStraightensFlatBendsAndKeepsRealOnes) {
    EDG_O_TYPE* master = box("M", {100, 100});
    EDG_O_TYPE* dependent = box("D", {100, 300});
    EDG_DEPENDENCY* d = db.add_dependency(model.dependency(master->mm_element, dependent->mm_element));
    draw();
    // Each half of the line is 75 high, so the turn is twice the angle whose tangent is 5 / 75 or
    // 10 / 75. The first is straightened to two points and the second keeps its bend, which puts
    // the limit between them.
    for (int offset : {5, 10}) {  // turns of about 7.6 and 15.2 degrees
        EDG_POLYLINE& line = d->master_polyline();
        line.set_points({line.first_point(), QPoint(100 + offset, 200), line.last_point()});
        draw();
        EXPECT_EQ(line.count(), offset == 5 ? 2 : 3) << offset;
    }
    // The dependency's centre is the middle of its line's bounding box.
    d->master_polyline().set_points({{100, 125}, {100, 275}});
    EXPECT_EQ(d->center(), QPoint(101, 200));  // the rectangle is one wider than the points
    EXPECT_EQ(d->master_line_points(), QPoint(1, 75));
}

TEST_F(FIGURES, InheritancesShareOneClusterPerSide) {
    EDG_O_TYPE* super_box = box("Super", {300, 100});
    EDG_O_TYPE* a = box("A", {200, 400});
    EDG_O_TYPE* b = box("B", {400, 400});
    EDG_INHERITANCE* ia = db.add_inheritance(model.inheritance(super_box->mm_element, a->mm_element));
    EDG_INHERITANCE* ib = db.add_inheritance(model.inheritance(super_box->mm_element, b->mm_element));
    draw();
    ASSERT_NE(super_box->bottom_cluster, nullptr);
    EDG_CLUSTER* cluster = super_box->bottom_cluster.get();
    // No line leaves upwards, so no cluster has been made for that side.
    EXPECT_EQ(super_box->top_cluster, nullptr);
    EXPECT_EQ(cluster->raster.count(), 2);
    // Both lines begin at the same joint inside the triangle, while its tip touches the box.
    EXPECT_EQ(ia->super_polyline().first_point(), cluster->joint());
    EXPECT_EQ(ib->super_polyline().first_point(), cluster->joint());
    EXPECT_EQ(cluster->tip().y(), super_box->bottom());
    EXPECT_EQ(ia->sub_line.edg_object, cluster);
    EXPECT_EQ(side_of(a, &ia->sub_line), RASTER_CST::upper_side);
    auto polygons = canvas.of_kind(DRAWN_PRIMITIVE::POLYGON);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].brush, COLOR_CST::white());
    EXPECT_EQ(polygons[0].pen, COLOR_CST::black());
    // Total specialisation fills it black without moving anything; a
    // selected super box outlines it in red and colours the lines.
    const auto corners = cluster->coordinates;
    super_box->mm_element->set_specialisation_total(true);
    super_box->is_selected = true;
    draw();
    polygons = canvas.of_kind(DRAWN_PRIMITIVE::POLYGON);
    // The fill tells the specialisation and the outline tells the selection, so the two can be
    // seen at the same time.
    EXPECT_EQ(polygons[0].brush, COLOR_CST::black());
    EXPECT_EQ(polygons[0].pen, COLOR_CST::red());
    EXPECT_EQ(cluster->coordinates, corners);
    for (const auto& p : canvas.of_kind(DRAWN_PRIMITIVE::POLYLINE)) EXPECT_EQ(p.pen, COLOR_CST::red());
}

TEST_F(FIGURES, ClusterCornersAndAnEmptyClusterLeavesItsSide) {
    EDG_O_TYPE* super_box = box("Super", {0, 200});
    // The width depends on the font and is known only once the box exists. Moving the centre to
    // 100 plus half the width puts the left edge at exactly 100.
    super_box->set_center({100 + super_box->width() / 2, 200});
    EDG_O_TYPE* sub = box("Sub", {-2000, 200});
    EDG_INHERITANCE* i = db.add_inheritance(model.inheritance(super_box->mm_element, sub->mm_element));
    draw();
    ASSERT_NE(super_box->left_cluster, nullptr);
    EDG_CLUSTER* cluster = super_box->left_cluster.get();
    // The cluster is the only end on the left side, so its tip is in the middle, 175 + 25 = 200.
    // The other corners lie 15 out and 15 up or down. The joint lies 10 out, which is also the
    // mean of the corners, (100 + 85 + 85) / 3 = 90.
    EXPECT_EQ(cluster->tip(), QPoint(100, 200));
    EXPECT_EQ(cluster->coordinates[1], QPoint(85, 185));
    EXPECT_EQ(cluster->coordinates[2], QPoint(85, 215));
    EXPECT_EQ(cluster->joint(), QPoint(90, 200));
    // A dependency on the same side shares it while the cluster has lines,
    // and has it alone once the last inheritance is gone.
    EDG_O_TYPE* other = box("Other", {-2000, 220});
    EDG_DEPENDENCY* d = db.add_dependency(model.dependency(super_box->mm_element, other->mm_element));
    draw();
    // The side holds two ends, that of the cluster and that of the dependency. The inheritance's
    // own end is inside the cluster and is not counted here.
    EXPECT_EQ(super_box->left_raster.count(), 2);
    db.remove_inheritance(i->mm_element);
    draw();
    EXPECT_EQ(super_box->left_raster.count(), 1);
    // Once the emptied cluster has given up its place, the dependency is alone and moves to the
    // middle of the side. A place still kept for the cluster would show up here.
    EXPECT_EQ(d->master_line.raster, QPoint(100, 200));
    EXPECT_TRUE(canvas.of_kind(DRAWN_PRIMITIVE::POLYGON).empty());
}

TEST_F(FIGURES, InheritanceCentreAndSize) {
    EDG_O_TYPE* super_box = box("Super", {300, 100});
    EDG_O_TYPE* sub = box("Sub", {300, 400});
    EDG_INHERITANCE* i = db.add_inheritance(model.inheritance(super_box->mm_element, sub->mm_element));
    draw();
    // Ends with the same x would give a figure of no width that could hardly be hit, so the width
    // is 10 here.
    EXPECT_EQ(i->width(), 10);  // exactly above each other
    EXPECT_EQ(i->center(), QPoint((i->super_line.raster.x() + i->sub_line.raster.x()) / 2,
                                  (i->super_line.raster.y() + i->sub_line.raster.y()) / 2));
    EXPECT_EQ(i->height(), std::abs(i->super_line.raster.y() - i->sub_line.raster.y()));
    EXPECT_TRUE(i->contains(i->center()));
}

TEST_F(FIGURES, CommentsWrapAtFiftyCharactersWithAndWithoutBlanks) {
    const QString fifty(50, 'x');
    struct ROW {
        QString text;
        QStringList lines;
    };
    // A blank stays at the end of the line it closes. The second text has 51 characters and breaks
    // after its blank at 30. In the third, the blank is the fiftieth character and still fits. The
    // last text breaks after "word " first and then has to be cut twice at 50.
    const ROW rows[] = {
        {fifty, {fifty}},
        {QString(29, 'a') + " " + QString(21, 'b'), {QString(29, 'a') + " ", QString(21, 'b')}},
        {QString(49, 'a') + " " + QString(10, 'b'), {QString(49, 'a') + " ", QString(10, 'b')}},
        {QString(60, 'c'), {QString(50, 'c'), QString(10, 'c')}},  // no blank: a hard cut
        {QString(120, 'd'), {QString(50, 'd'), QString(50, 'd'), QString(20, 'd')}},
        {"word " + QString(100, 'e'), {"word ", QString(50, 'e'), QString(50, 'e')}},
    };
    const int h = line_height();
    for (const ROW& row : rows) {
        EXPECT_EQ(EDG_COMMENT::wrap(row.text).lines, row.lines) << row.text.toStdString();
        // The place is set again for every row so that each comment is centred on 300,300, as the
        // text position below expects.
        db.last_clicked_coordinate = QPoint(300, 300);
        EDG_COMMENT* c = db.add_comment(model.comment(row.text));
        const bool long_text = row.text.size() > 50;
        // The width follows the first line and not the longest, so the text starting with "word "
        // gives a narrow figure.
        EXPECT_EQ(c->width(), text_width(row.lines.first())) << row.text.toStdString();
        // A text of up to 50 characters is one line high. A longer one gets a line extra, so 60
        // characters on two lines are three line heights tall.
        EXPECT_EQ(c->height(), long_text ? h * (int(row.lines.size()) + 1) : h);
        canvas.clear();
        DRAW_CONTEXT context{canvas, 200, true};
        c->draw(context);
        EXPECT_EQ(c->aantallijnen, int(row.lines.size()));
        if (long_text) EXPECT_EQ(c->eerstelijn, row.lines.first());
        const auto texts = canvas.of_kind(DRAWN_PRIMITIVE::TEXT);
        ASSERT_EQ(texts.size(), std::size_t(row.lines.size()));
        // The first baseline is 11 below the top edge. Everything is doubled for zoom 200, after
        // the halves have been cut to whole numbers.
        EXPECT_EQ(texts[0].points[0], QPoint((300 - c->width() / 2) * 2, (300 - c->height() / 2 + 11) * 2));
        for (std::size_t k = 1; k < texts.size(); ++k) EXPECT_GT(texts[k].points[0].y(), texts[k - 1].points[0].y());
        db.remove_comment(c->mm_element);
    }
}

// The owned figure list: order, cursor and look-ups stay right through
// insertions before a figure and take-outs around the cursor.
TEST(EdgFigureList, CursorAndIndexesFollowInsertionsAndTakeOuts) {
    MODEL_BUILDER model;
    MM_OBJECT_TYPE* a_type = model.o_type("A");
    MM_OBJECT_TYPE* b_type = model.o_type("B");
    MM_OBJECT_TYPE* c_type = model.o_type("C");
    EDG_O_TYPE_LIST list;
    // The list takes over ownership and hands back a plain pointer, which stays usable while the
    // figure is in the list.
    EDG_O_TYPE* a = list.append(std::make_unique<EDG_O_TYPE>(a_type));
    EDG_O_TYPE* c = list.append(std::make_unique<EDG_O_TYPE>(c_type));
    EDG_O_TYPE* b = list.insert_before(c, std::make_unique<EDG_O_TYPE>(b_type));
    auto order = [&] {
        QString s;
        for (EDG_O_TYPE* f : list) s += f->mm_element->name();
        return s;
    };
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(list.next_of(a), b);
    EXPECT_EQ(list.next_of(c), nullptr);
    EXPECT_EQ(list.first_with_id(b_type->id), b);
    EXPECT_EQ(list.last_of(c_type), c);

    // A search from a fresh cursor starts at the first figure.
    list.search_id(c_type->id);
    EXPECT_EQ(list.item(), c);
    // Taking the figure under the cursor moves it on; taking one before it
    // keeps it on its figure.
    list.start();
    list.forth();
    // Keeping the returned owner keeps the figure alive, so that it can go back into the list
    // below.
    std::unique_ptr<EDG_O_TYPE> taken = list.take(b);
    EXPECT_EQ(list.item(), c);
    list.insert_before(c, std::move(taken));
    // The insertion happened in front of the cursor, so the cursor's position had to shift from 2
    // to 3 for it to stay on the same figure.
    EXPECT_EQ(list.item(), c);
    // The returned owner is dropped at once, which destroys the figure, and the cursor has to
    // shift back by one place.
    list.take(a);
    EXPECT_EQ(list.item(), c);
    EXPECT_EQ(order(), "BC");
    EXPECT_FALSE(list.has(a));
    EXPECT_EQ(list.first_with_id(a_type->id), nullptr);
    EXPECT_EQ(list.take(a), nullptr);
    // The cursor was on the last figure, so one step more puts it behind the list, where there is
    // no item.
    list.forth();
    EXPECT_TRUE(list.after());
    EXPECT_EQ(list.item(), nullptr);
}

// A hundred thousand boxes, half of them deleted from the middle down and
// put back as Undo puts them back: each figure is found, and found its
// place, through the list's index, and the list's order comes back.
TEST(EdgFigureList, ManyBoxesTakenOutAndPutBackAreFoundWithoutAWalk) {
    constexpr int n = 100000;
    MODEL_BUILDER model;
    EDG_DB db;
    std::vector<MM_OBJECT_TYPE*> types;
    for (int i = 0; i < n; ++i) {
        types.push_back(model.o_type(QStringLiteral("T%1").arg(i)));
        // The boxes form a grid of 100 columns, 120 apart, with rows 80 apart. Number 250 is in
        // column 50 of row 2, at 6100,260.
        db.set_last_clicked_coordinate(QPoint(100 + i % 100 * 120, 100 + i / 100 * 80));
        db.add_o_type(types.back());
    }
    // The clock starts after the building, so only the look-ups, removals and returns are timed.
    QElapsedTimer clock;
    clock.start();
    // The removals run down to the first box and the returns below run up from it, so the box
    // removed last comes back first.
    for (int i = n / 2; i >= 1; --i) {
        ASSERT_EQ(db.o_type_figure_of(types[std::size_t(i - 1)])->mm_element, types[std::size_t(i - 1)]);
        ASSERT_TRUE(db.remove_o_type(types[std::size_t(i - 1)]));
    }
    EXPECT_EQ(db.o_type_list.count(), n - n / 2);
    // No coordinate is set here, so every box must find its earlier place and its position in the
    // list from what was kept at its removal.
    for (int i = 1; i <= n / 2; ++i) ASSERT_TRUE(db.add_o_type(types[std::size_t(i - 1)]));
    // The limit is there to catch a walk through the list for each box: 50000 boxes times tens of
    // thousands of steps would run into billions.
    EXPECT_LT(clock.elapsed(), test::hang_ms);
    ASSERT_EQ(db.o_type_list.count(), n);
    // A step of 991 samples both the returned and the untouched half and, not being a multiple of
    // 100, does not keep to one column of the grid.
    for (int i = 0; i < n; i += 991) {
        // The list counts from 1 and the vector from 0, hence the shift by one.
        EXPECT_EQ(db.o_type_list.i_th(i + 1)->mm_element, types[std::size_t(i)]);
        EXPECT_EQ(db.o_type_list.first_with_id(types[std::size_t(i)]->id), db.o_type_list.i_th(i + 1));
        EXPECT_EQ(db.o_type_list.next_of(db.o_type_list.i_th(i + 1)), i + 1 < n ? db.o_type_list.i_th(i + 2) : nullptr);
        EXPECT_EQ(db.o_type_figure_of(types[std::size_t(i)])->center(),
                  QPoint(100 + i % 100 * 120, 100 + i / 100 * 80));
    }
}
