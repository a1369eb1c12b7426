// The consistency and code-generator reports, each built as the menu
// builds it (text written and put into the area), on models of 1,000 and
// 10,000 object types. The larger model should cost no more than fifteen
// times the smaller: the pairs the contract rule compares come from the
// owners of each event, and parallel dependencies are found by grouping.
#include "reports/code_gen_d.h"
#include "reports/consistency_report_d.h"
#include "statemachines/fsm_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_builder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The program's main holds the application; the reports read the
// installation's reserved words.
void application() {
    if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_BENCH_HOME);
}

// n object types, each created and ended by its own events, with one
// attribute and a small machine; each is the master of the next by a named
// dependency; neighbours share one owned event, and every tenth pair a
// second one (a contract-rule line); every hundredth object type has no
// attribute and an unreachable state.
struct BENCH_MODEL : ENGINE_FIXTURE {
    MODEL_BUILDER b{*db};
    FSM_EVH analysis{db.get(), evh->error, evh.get()};
    explicit BENCH_MODEL(int n) {
        evh->fsm_evh = &analysis;
        MM_PRIMITIVE_DATATYPE* text = b.datatype("text");
        MM_OBJECT_TYPE* previous = nullptr;
        MM_EVENT* shared = nullptr;
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("T%1").arg(i);
            MM_OBJECT_TYPE* o = b.o_type(name);
            MM_METHOD* cr = b.owned(o, b.event("cr_" + name), 'C');
            MM_METHOD* end = b.owned(o, b.event("end_" + name), 'E');
            if (i % 100 != 0) b.attribute(o, "label", text);
            MM_ROLE_FSM* f = b.fsm(o, "life");
            MM_STATE* start = b.initial_state(f);
            MM_STATE* open = b.state(f, "open");
            MM_STATE* done = b.final_state(f);
            b.transition(start, open, cr);
            b.transition(open, done, end);
            if (i % 100 == 0) b.state(f, "lost");
            if (previous) {
                b.dependency(previous, o, 3, "next");
                b.owned(o, shared);
                if (i % 10 == 0) {
                    MM_EVENT* second = b.event("also_" + name);
                    b.owned(previous, second);
                    b.owned(o, second);
                }
            }
            shared = b.event("share_" + name);
            b.owned(o, shared);
            previous = o;
        }
    }
    ~BENCH_MODEL() { evh->fsm_evh = nullptr; }
};

BENCH_MODEL& model(int n) {
    static std::map<int, std::unique_ptr<BENCH_MODEL>> models;
    auto& m = models[n];
    if (!m) m = std::make_unique<BENCH_MODEL>(n);
    return *m;
}

void BM_ConsistencyReport(benchmark::State& state) {
    application();
    BENCH_MODEL& m = model(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CONSISTENCY_REPORT_D report(QStringLiteral("Consistency report"), m.evh.get());
        benchmark::DoNotOptimize(report.report_text);
    }
    state.SetLabel("object types");
}
BENCHMARK(BM_ConsistencyReport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CodeGenReport(benchmark::State& state) {
    application();
    BENCH_MODEL& m = model(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::unique_ptr<CODE_GEN_D> report = CODE_GEN_D::make(m.evh.get());
        benchmark::DoNotOptimize(report.get());
    }
    state.SetLabel("object types");
}
BENCHMARK(BM_CodeGenReport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
