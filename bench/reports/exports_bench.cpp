// The exports of large projects.
// - All images of a project with 1,000 object types and 1,000 state machines
//   (one per object type), drawn in the program's own main window: 2,002
//   PNG files, each diagram drawn once on an area of its own.
// - The ";" table of an object-event table with n methods (100 columns,
//   n / 100 rows, one method per cell): the goal is that 10,000 methods cost
//   at most 15 times as much as 1,000.
#include "app/torvale_program.h"
#include "diagrams/figures/oet.h"
#include "editing/create_evh.h"
#include "reports/excel_report.h"
#include "shell/main_w.h"
#include "shell/windows.h"
#include "tests/support/model_builder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

void BM_ExportAllImages(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The installation is the source tree's, whatever folder the benchmark
    // works in: the first benchmark to ask fixes it for the whole run.
    if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_BENCH_HOME);
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    qputenv("TORVALE_SETTINGS_DIR", dir.path().toLocal8Bit());
    {
        TORVALE_PROGRAM parts;
        MAIN_W* w = parts.windows.main_window();
        w->set_project_name(dir.filePath("big.kvx"));
        MAIN_EVH* evh = w->main_evh();
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("Type%1").arg(i);
            evh->create_evh->create_o_type(0, name, QString(), QString());
            evh->create_evh->create_role_fsm(0, evh->retrieve_evh->o_type_by_name(name), QStringLiteral("life"), false);
        }
        const QString out = dir.filePath("images");
        QDir().mkpath(out);
        for (auto _ : state) benchmark::DoNotOptimize(w->export_all_images(out));
        state.counters["files"] = static_cast<double>(QDir(out).entryList(QDir::Files).size());
    }
    QDir::setCurrent(previous);
    qunsetenv("TORVALE_SETTINGS_DIR");
}
BENCHMARK(BM_ExportAllImages)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

struct TABLE {
    MODEL_BUILDER build;
    OET table;
    explicit TABLE(int methods) {
        constexpr int columns = 100;
        std::vector<MM_OBJECT_TYPE*> types;
        for (int i = 0; i < columns; ++i) {
            types.push_back(build.o_type(QStringLiteral("Type%1").arg(i)));
            table.add_o_type(types.back());
        }
        for (int r = 0; r < methods / columns; ++r) {
            MM_EVENT* e = build.event(QStringLiteral("event_%1").arg(r));
            table.add_event(e);
            for (MM_OBJECT_TYPE* o : types) table.add_method(build.owned(o, e, 'M'));
        }
    }
};

void BM_TableExport(benchmark::State& state) {
    TABLE t(static_cast<int>(state.range(0)));
    EXCEL_REPORT report(&t.table);
    for (auto _ : state) benchmark::DoNotOptimize(report.text());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TableExport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
