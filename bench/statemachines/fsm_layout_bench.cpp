// Laying out and drawing one state machine of n states with five
// transitions a state. Goal: 1,000 states cost at most 15 times 100 states.
#include "statemachines/figures/fsm_db.h"
#include "tests/support/model_builder.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Takes the primitives and throws them away, so only the figures' own work
// is measured.
class NULL_CANVAS : public CANVAS {
public:
    // The metrics come from the application's font, so a QGuiApplication must exist before a
    // canvas is made.
    NULL_CANVAS() : metrics_(QGuiApplication::font()) {}
    long primitives = 0;
    void set_pen(const QColor&, int, Qt::PenStyle) override {}
    void set_brush(const QColor&) override {}
    // The font is dropped, so the three measuring methods below answer for the application's font
    // whatever font a figure asks for.
    void set_font(const QFont&) override {}
    void draw_line(QPoint, QPoint) override { ++primitives; }
    void draw_polyline(const QVector<QPoint>&) override { ++primitives; }
    void draw_polygon(const QVector<QPoint>&) override { ++primitives; }
    void draw_rectangle(const QRect&) override { ++primitives; }
    void draw_ellipse(const QRect&) override { ++primitives; }
    void draw_text(QPoint, const QString&) override { ++primitives; }
    int text_width(const QString& text) const override { return metrics_.horizontalAdvance(text); }
    int font_height() const override { return metrics_.height(); }
    int font_ascent() const override { return metrics_.ascent(); }

private:
    QFontMetrics metrics_;
};

// The model is declared before the figures, so it is destroyed after them and the elements handed
// to fsm_db outlive it.
struct MACHINE {
    MODEL_BUILDER model;
    FSM_DB fsm_db;
    explicit MACHINE(int n) {
        MM_OBJECT_TYPE* o = model.o_type("Order");
        MM_ROLE_FSM* f = model.fsm(o, "life");
        std::vector<MM_METHOD*> methods;
        for (int k = 0; k < 5; ++k) methods.push_back(model.owned(o, model.event(QStringLiteral("e%1").arg(k))));
        fsm_db.add_fsm_role(f);
        std::vector<MM_STATE*> states;
        states.push_back(model.initial_state(f));
        fsm_db.add_initial_state(static_cast<MM_INITIAL_STATE*>(states.back()));
        // State 0 is the initial state, so counting from 1 gives n states in all.
        for (int i = 1; i < n; ++i) {
            states.push_back(model.state(f, QStringLiteral("s%1").arg(i)));
            fsm_db.add_state(states.back());
        }
        // A second pass, because targets lie ahead of their source and must already exist. State i
        // goes to the next five states, wrapping at n: with n = 100, state 98 reaches 99, 0, 1, 2
        // and 3, each by its own method. From n = 6 up, no state reaches itself.
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 5; ++k)
                fsm_db.add_transition(model.transition(states[std::size_t(i)], states[std::size_t((i + k + 1) % n)],
                                                       methods[std::size_t(k)]));
        fsm_db.select_fsm_role(f);
    }
};

void BM_LayoutAndDraw(benchmark::State& state) {
    MACHINE m(static_cast<int>(state.range(0)));
    NULL_CANVAS canvas;
    // The machine is built once, outside the timing; every pass lays out and draws the same
    // figures again.
    for (auto _ : state) {
        m.fsm_db.layout();
        m.fsm_db.draw(canvas, 100);
    }
    benchmark::DoNotOptimize(canvas.primitives);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutAndDraw)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_BuildFigures(benchmark::State& state) {
    for (auto _ : state) {
        // Made and destroyed within each pass, so the time covers the model as well as the
        // figures, and their destruction too.
        MACHINE m(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(m.fsm_db.fsm_role_list.size());
    }
}
BENCHMARK(BM_BuildFigures)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
