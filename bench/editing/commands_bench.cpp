// The cost of one command as the model grows: adding N object types, one
// command each, then undoing all of them and redoing all of them.
#include "editing/aa_commands.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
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
        if (db->o_type_list.count() != n) {
            state.SkipWithError("the model lost object types");
            break;
        }
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 3 * n);  // commands run: add, undo, redo
}

// Undo and Redo of the same entries, over and over: the deletion of an
// object type with its state machine and methods, and the creation of
// another. The store and the history must not grow; the counters report
// their growth over 10,000 cycles (0 expected).
void repeated_undo_redo(benchmark::State& state) {
    const int cycles = static_cast<int>(state.range(0));
    double store_growth = 0;
    double history_growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ENGINE_FIXTURE engine;
        CREATE_EVH& create = *engine.evh->create_evh;
        create.create_o_type(0, "Customer", "cr_Customer", "end_Customer");
        create.create_o_type(0, "Order", "cr_Order", "end_Order");
        MM_OBJECT_TYPE* order = engine.db->o_type_list.last();
        create.create_role_fsm(0, order, "life", true);
        engine.evh->delete_evh->delete_element(order, true, true);
        COMMAND_HISTORY& history = *engine.evh->history;
        // One cycle first: each step makes its helpers on first use.
        history.undo();
        history.undo();
        history.redo();
        history.redo();
        const std::size_t store = engine.db->store().size();
        const int entries = history.count();
        state.ResumeTiming();

        for (int i = 0; i < cycles; ++i) {
            history.undo();
            history.undo();
            history.redo();
            history.redo();
        }

        state.PauseTiming();
        store_growth = static_cast<double>(engine.db->store().size()) - static_cast<double>(store);
        history_growth = history.count() - entries;
        state.ResumeTiming();
    }
    state.counters["store_growth"] = store_growth;
    state.counters["history_growth"] = history_growth;
    state.SetItemsProcessed(state.iterations() * 4 * cycles);
}

}  // namespace

BENCHMARK(repeated_undo_redo)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(add_undo_redo_object_types)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
