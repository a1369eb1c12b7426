// Drawing an EDG of 2,000 object types and 2,000 dependencies into an image,
// against drawing the same primitives with a bare QPainter; and the cost of
// one notification as the figure database grows.
//
// Goals: the figure drawing costs at most twice the bare drawing, and a
// notification at 10,000 figures at most three times one at 100. An object
// type with a 50 MB name gets its 100 dependencies attached within a second:
// the name is measured once, not once per dependency.
#include "diagrams/figures/draw_evh.h"
#include "diagrams/figures/draw_hooks.h"
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/painter_canvas.h"
#include "tests/support/model_builder.h"
#include "tests/support/recording_canvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// n boxes on a grid, each the master of a dependency to its right-hand (or
// lower) neighbour, laid out as a redraw would.
struct GRAPH {
    MODEL_BUILDER model;
    EDG_DB db;
    std::vector<MM_OBJECT_TYPE*> types;
    static constexpr int columns = 50;

    explicit GRAPH(int boxes, int dependencies) {
        for (int i = 0; i < boxes; ++i) {
            types.push_back(model.o_type(QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'))));
            db.set_last_clicked_coordinate(QPoint(60 + (i % columns) * 100, 40 + (i / columns) * 70));
            db.add_o_type(types.back());
        }
        for (int i = 0; i < dependencies && boxes > 1; ++i) {
            const int from = i % boxes;
            const int to = (i / boxes) % 2 == 0 ? (from + 1) % boxes : (from + columns) % boxes;
            db.add_dependency(model.dependency(types[std::size_t(from)], types[std::size_t(to)], 1 + i % 4, "d"));
        }
        db.layout();
    }
    QSize size() const { return QSize(columns * 100 + 100, int(types.size() / columns + 1) * 70 + 100); }
};

void draw_edg(benchmark::State& state) {
    GRAPH graph(2000, 2000);
    QImage image(graph.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        PAINTER_CANVAS canvas(painter);
        DRAW_CONTEXT context{canvas, 100, true};
        graph.db.draw(context);
    }
}
BENCHMARK(draw_edg)->Unit(benchmark::kMillisecond);

void layout_edg(benchmark::State& state) {
    GRAPH graph(2000, 2000);
    for (auto _ : state) graph.db.layout();
}
BENCHMARK(layout_edg)->Unit(benchmark::kMillisecond);

// The same primitives, recorded once, drawn straight with a QPainter.
void draw_bare(benchmark::State& state) {
    GRAPH graph(2000, 2000);
    RECORDING_CANVAS recording;
    DRAW_CONTEXT context{recording, 100, true};
    graph.db.draw(context);
    const std::vector<DRAWN_PRIMITIVE> primitives = recording.primitives();
    QImage image(graph.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(QGuiApplication::font());
        QColor pen, brush;
        for (const DRAWN_PRIMITIVE& p : primitives) {
            if (p.pen != pen) painter.setPen(pen = p.pen);
            if (p.brush != brush) {
                brush = p.brush;
                painter.setBrush(brush.isValid() ? QBrush(brush) : QBrush(Qt::NoBrush));
            }
            switch (p.kind) {
                case DRAWN_PRIMITIVE::LINE: painter.drawLine(p.points[0], p.points[1]); break;
                case DRAWN_PRIMITIVE::POLYLINE: painter.drawPolyline(p.points.constData(), int(p.points.size())); break;
                case DRAWN_PRIMITIVE::POLYGON: painter.drawPolygon(p.points.constData(), int(p.points.size())); break;
                case DRAWN_PRIMITIVE::RECTANGLE: painter.drawRect(p.rect); break;
                case DRAWN_PRIMITIVE::ELLIPSE: painter.drawEllipse(p.rect); break;
                case DRAWN_PRIMITIVE::TEXT: painter.drawText(p.points[0], p.text); break;
            }
        }
    }
    state.counters["primitives"] = double(primitives.size());
}
BENCHMARK(draw_bare)->Unit(benchmark::kMillisecond);

// One added and deleted box with a line to an existing box, as four
// notifications of a view's draw handler.
void notification(benchmark::State& state) {
    const int n = int(state.range(0));
    GRAPH graph(n / 2, n / 2);
    const DRAW_HOOKS edg_steps;
    DRAW_EVH handler(&graph.db, nullptr, nullptr, &edg_steps);
    MM_OBJECT_TYPE* fresh = graph.model.o_type("Fresh");
    MM_DEPENDENCY* line = graph.model.dependency(graph.types[std::size_t(n / 4)], fresh, 3, "x");
    for (auto _ : state) {
        handler.on_add(fresh);
        handler.on_add(line);
        handler.on_delete(line);
        handler.on_delete(fresh);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
// One object type with a name of state.range(0) MB, master of 100
// dependencies to small boxes around it.
void long_name_dependencies(benchmark::State& state) {
    MODEL_BUILDER model;
    MM_OBJECT_TYPE* big = model.o_type(QStringLiteral("N") + QString(int(state.range(0)) << 20, QLatin1Char('x')));
    std::vector<MM_OBJECT_TYPE*> small;
    for (int i = 0; i < 100; ++i) small.push_back(model.o_type(QStringLiteral("S%1").arg(i)));
    for (auto _ : state) {
        EDG_DB db;
        db.set_last_clicked_coordinate(QPoint(100, 100));
        db.add_o_type(big);
        for (int i = 0; i < 100; ++i) {
            db.set_last_clicked_coordinate(QPoint(100 + (i % 10) * 100, 300 + (i / 10) * 70));
            db.add_o_type(small[std::size_t(i)]);
            db.add_dependency(model.dependency(big, small[std::size_t(i)], 1, "d"));
        }
        db.layout();
        benchmark::DoNotOptimize(db.o_type_list.count());
    }
}
BENCHMARK(long_name_dependencies)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(notification)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A dependency line of state.range(0) points between two boxes far apart,
// laid out from the points a file gave it (the straightening, the ends, the
// label beside the first segment), then hit and bounded as the pen tool and
// a selection do. The shapes: a straight run, whose inner points all go;
// bends a few units apart right below the master box, so that the label
// looks for a place clear of the dot and of the line; a dense zigzag
// sweeping across the label's whole neighbourhood, where no place is clear
// of the line.
enum LINE_SHAPE { straight_on, tight_zigzag, dense_sweep };
int dense_rows = 0;

QPoint line_point(LINE_SHAPE shape, int i) {
    switch (shape) {
        case straight_on: return QPoint(1000, 1100 + i);
        case tight_zigzag: return QPoint(1000 + (i % 2) * 4, 1026 + i);
        case dense_sweep:
            return i <= 2 ? QPoint(1003, 1027) : QPoint(i % 2 ? 600 : 1400, 700 + (dense_rows * 4 - i) / 4);
    }
    return QPoint();
}

void long_line(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto shape = LINE_SHAPE(state.range(1));
    dense_rows = n / 4;
    MODEL_BUILDER model;
    MM_OBJECT_TYPE* master = model.o_type("Master");
    MM_OBJECT_TYPE* dependent = model.o_type("Dependent");
    MM_DEPENDENCY* dependency = model.dependency(master, dependent, 3, "line");
    QVector<QPoint> points;
    points.reserve(n);
    for (int i = 1; i <= n; ++i) points.append(line_point(shape, i));
    int kept = 0;
    for (auto _ : state) {
        // The figures, and the line's points as a file gives them: its own.
        state.PauseTiming();
        auto db = std::make_unique<EDG_DB>();
        db->set_last_clicked_coordinate(QPoint(1000, 1000));
        db->add_o_type(master);
        db->set_last_clicked_coordinate(QPoint(1000, 2000000));
        db->add_o_type(dependent);
        EDG_DEPENDENCY* line = db->add_dependency(dependency);
        db->layout();
        line->master_polyline().set_points(QVector<QPoint>(points.begin(), points.end()));
        state.ResumeTiming();
        db->layout();
        db->layout();  // as before every drawing
        benchmark::DoNotOptimize(line->contains(QPoint(5, 5)));
        benchmark::DoNotOptimize(line->center());
        kept = line->master_polyline().count();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["points_after"] = kept;
    state.SetComplexityN(n);
}
BENCHMARK(long_line)
    ->ArgsProduct({{10000, 100000, 1000000}, {straight_on, tight_zigzag}})
    ->Args({10000, dense_sweep})
    ->Args({100000, dense_sweep})
    ->Args({1000000, dense_sweep})
    ->Unit(benchmark::kMillisecond);

}  // namespace
