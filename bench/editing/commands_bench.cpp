// The cost of one command as the model grows: adding N object types, one
// command each, then undoing all of them and redoing all of them.
#include "editing/aa_commands.h"
#include "model/ac_creators.h"
#include "tests/support/fake_ports.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

void add_undo_redo_object_types(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<ENGINE_FIXTURE>();
        MAIN_EVH* evh = engine->evh.get();
        MM_DB* db = engine->db.get();
        std::vector<QString> names;
        names.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) names.push_back(QStringLiteral("Type%1").arg(i));
        state.ResumeTiming();

        AC_O_TYPE creator(db, evh->error);
        for (const QString& name : names)
            COMMAND::make<AA_O_TYPE>(evh, creator.create_o_type(0, name), true)->execute();
        for (int i = 0; i < n; ++i) engine->window.undo(db);
        for (int i = 0; i < n; ++i) engine->window.redo(db);

        state.PauseTiming();
        if (db->o_type_list.count() != n) state.SkipWithError("the model lost object types");
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 3 * n);  // commands run: add, undo, redo
}

}  // namespace

BENCHMARK(add_undo_redo_object_types)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
