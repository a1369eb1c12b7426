// The picture of a diagram is drawn tile by tile as it comes into view: the
// tiles together must be exactly the picture one pass over the whole diagram
// draws, wherever the view was scrolled to and whatever was drawn on it.
#include "diagrams/figures/oet.h"
#include "diagrams/figures/oet_steps.h"
#include "diagrams/figures/painter_canvas.h"
#include "diagrams/sub_view.h"
#include "tests/diagrams/edg_tools_support.h"
#include "tests/support/deadlines.h"

#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The picture of the whole diagram in one pass, as the area drew it before
// it drew in tiles.
QImage whole_picture(DRAW_AREA& area) {
    QImage image(area.pixmap().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PAINTER_CANVAS canvas(painter);
    area.draw_diagram(canvas);
    return image;
}

QImage picture_of(const DRAW_AREA& area) { return area.pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

struct SPREAD_MODEL {
    ENGINE_FIXTURE engine;
    DRAW_HOOKS steps = make_diagram_steps();
    std::unique_ptr<SUB_VIEW_MODEL> main_view = SUB_VIEW_MODEL::make_main_view(steps);
    std::unique_ptr<SUB_VIEW> view;
};

// Boxes on a grid much larger than the view, each the dependent of an
// earlier one, so that lines cross many tiles; one inheritance, one comment,
// events and methods for the table.
void build_spread_model(SPREAD_MODEL& m) {
    m.engine.evh->add_observer(m.main_view->draw_evh);
    m.view = std::make_unique<SUB_VIEW>(m.main_view.get(), nullptr, m.engine.evh.get());
    CREATE_EVH* c = m.engine.evh->create_evh;
    EDG_DB* db = m.main_view->edg_db;
    std::vector<MM_OBJECT_TYPE*> made;
    for (int i = 0; i < 36; ++i) {
        const QString name = QStringLiteral("Type%1").arg(i);
        db->set_last_clicked_coordinate(QPoint(90 + 230 * (i % 6), 70 + 170 * (i / 6)));
        c->create_o_type(0, name, "cr_" + name, "end_" + name);
        made.push_back(m.engine.evh->retrieve_evh->o_type_by_name(name));
        if (i > 0)
            c->create_dependency(0, made[std::size_t(i / 3)], made.back(), 1 + i % 4, QStringLiteral("d%1").arg(i));
        MM_EVENT* e = c->add_event(0, QStringLiteral("use_%1").arg(i), true);
        c->create_owned_method(0, 'M', e, made.back());
    }
    c->create_inheritance(0, made[7], made[35], "is_a");
    db->set_last_clicked_coordinate({700, 500});
    c->create_comment(0, "A comment standing across the border of two tiles of the picture.");
    for (MM_DEPENDENCY* d : m.engine.evh->mm_db->dependency_list) c->acquire_dependent_methods(d);
    m.engine.window.go_idle();
}

TEST(TiledDrawing, TilesDrawnWhileScrollingMakeTheWholePictureExactly) {
    SPREAD_MODEL m;
    build_spread_model(m);
    for (DRAW_W* window : {static_cast<DRAW_W*>(m.view->edg_w.get()), static_cast<DRAW_W*>(m.view->oet_w.get())}) {
        DRAW_AREA* area = window->da();
        window->form->resize(420, 300);
        window->form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->form, test::hang_ms));
        window->redraw();
        // Scrolled in steps that are no multiple of a tile, each step painted.
        QScrollBar* across = area->scrolled_w->horizontalScrollBar();
        QScrollBar* down = area->scrolled_w->verticalScrollBar();
        ASSERT_GT(across->maximum() + down->maximum(), 0) << "the diagram is larger than the view";
        for (int step = 0; step < 6; ++step) {
            across->setValue(across->maximum() * step / 5);
            down->setValue(down->maximum() * (5 - step) / 5);
            area->repaint();
        }
        EXPECT_EQ(picture_of(*area), whole_picture(*area));

        // A zoom draws everything again, from nothing.
        area->set_zoom_factor(150);
        window->redraw();
        area->repaint();
        EXPECT_EQ(picture_of(*area), whole_picture(*area));
        area->set_zoom_factor(100);
        window->form->hide();
    }
    m.engine.evh->remove_observer(m.main_view->draw_evh);
}

TEST(TiledDrawing, MarksDrawnOnThePictureStayOnPartsNotDrawnYet) {
    SPREAD_MODEL m;
    build_spread_model(m);
    DRAW_AREA* area = m.view->edg_w->da();
    area->redraw();
    // A line from corner to corner: most of it over tiles never shown.
    const QPoint far_corner(area->pixmap().width() - 3, area->pixmap().height() - 3);
    area->redraw();
    area->draw_on_pixmap([&](CANVAS& canvas) {
        canvas.set_pen(Qt::red, 1);
        canvas.draw_line(QPoint(2, 2), far_corner);
    });
    QImage expected = whole_picture(*area);
    {
        QPainter painter(&expected);
        PAINTER_CANVAS canvas(painter);
        canvas.set_pen(Qt::red, 1);
        canvas.draw_line(QPoint(2, 2), far_corner);
    }
    EXPECT_EQ(picture_of(*area), expected);
    EXPECT_EQ(picture_of(*area).pixelColor(far_corner), QColor(Qt::red));
    m.engine.evh->remove_observer(m.main_view->draw_evh);
}

// Back and forth across the picture, down a few units at each turn, with
// turns inside the rectangle (100, 100, 50, 50) and beyond it.
QVector<QPoint> zigzag() {
    QVector<QPoint> points;
    for (int y = 0; y < 300; y += 3) points.append(QPoint((y / 3) % 2 == 0 ? 0 : (y % 7 == 0 ? 130 : 299), y));
    return points;
}

// Only what reaches into the canvas's rectangle is drawn; what touches it
// with no more than a pen's width or a letter's edge is drawn too.
TEST(TiledDrawing, CanvasPassesOverOnlyWhatCannotReachItsRectangle) {
    const QRect reach(100, 100, 50, 50);
    auto drawn = [&](const std::function<void(CANVAS&)>& draw) {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(reach);
        PAINTER_CANVAS canvas(painter, reach);
        canvas.set_pen(Qt::black, 3);
        canvas.set_brush(Qt::black);
        canvas.set_font(QFont(QStringLiteral("DejaVu Sans"), 20));
        draw(canvas);
        painter.end();
        QImage whole(300, 300, QImage::Format_RGB32);
        whole.fill(Qt::white);
        QPainter full(&whole);
        full.setClipRect(reach);
        PAINTER_CANVAS plain(full);
        plain.set_pen(Qt::black, 3);
        plain.set_brush(Qt::black);
        plain.set_font(QFont(QStringLiteral("DejaVu Sans"), 20));
        draw(plain);
        full.end();
        return image == whole;
    };
    struct CASE {
        const char* what;
        std::function<void(CANVAS&)> draw;
    };
    const CASE cases[] = {
        {"line ending just left of it",
         [](CANVAS& c) {
             c.draw_line({10, 120}, {99, 120});
         }},
        {"line crossing it",
         [](CANVAS& c) {
             c.draw_line({0, 0}, {299, 299});
         }},
        {"line far away",
         [](CANVAS& c) {
             c.draw_line({0, 0}, {50, 10});
         }},
        {"rectangle enclosing it",
         [](CANVAS& c) {
             c.draw_rectangle({90, 90, 80, 80});
         }},
        {"rectangle beside it",
         [](CANVAS& c) {
             c.draw_rectangle({10, 100, 89, 20});
         }},
        {"ellipse below it",
         [](CANVAS& c) {
             c.draw_ellipse({100, 151, 40, 30});
         }},
        {"polygon into it",
         [](CANVAS& c) {
             c.draw_polygon({{0, 0}, {101, 101}, {0, 101}});
         }},
        {"polyline around it",
         [](CANVAS& c) {
             c.draw_polyline({{99, 99}, {151, 99}, {151, 151}});
         }},
        {"polyline in and out of it again and again", [](CANVAS& c) { c.draw_polyline(zigzag()); }},
        {"thin polyline in and out of it",
         [](CANVAS& c) {
             c.set_pen(Qt::black, 1);
             c.draw_polyline(zigzag());
         }},
        {"dashed polyline in and out of it",
         [](CANVAS& c) {
             c.set_pen(Qt::black, 3, Qt::DashLine);
             c.draw_polyline(zigzag());
         }},
        {"polyline bending a unit beyond the pen's margin of it",
         [](CANVAS& c) {
             c.draw_polyline({{120, 120}, {120, 94}, {0, 0}, {140, 94}, {140, 130}});
         }},
        {"text ending inside it",
         [](CANVAS& c) {
             c.draw_text({40, 130}, QStringLiteral("WWWWW"));
         }},
        {"text hanging into it from above",
         [](CANVAS& c) {
             c.draw_text({110, 98}, QStringLiteral("gjpq"));
         }},
        {"text rising into it from below",
         [](CANVAS& c) {
             c.draw_text({110, 170}, QStringLiteral("HHH"));
         }},
        {"text far away",
         [](CANVAS& c) {
             c.draw_text({200, 40}, QStringLiteral("far"));
         }},
    };
    for (const CASE& c : cases) EXPECT_TRUE(drawn(c.draw)) << c.what;
}

}  // namespace
