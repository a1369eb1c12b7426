// Building the object-event table of a whole model, as a view does when it
// is made or rebuilt: every column, every row, every method's cell, then one
// layout. The model has n object types and 10 n methods: each object type
// owns methods for 8 events it shares with its neighbours, takes part in one
// more event through the method it acquires from a dependent, and has one
// computed copy of an owned method, which must find its match among the
// shown cells and add nothing. The goal: 10 times the model costs at most
// 15 times as much.
#include "diagrams/figures/oet.h"
#include "tests/support/model_builder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct MODEL {
    MODEL_BUILDER build;
    explicit MODEL(int n) {
        std::vector<MM_OBJECT_TYPE*> types;
        std::vector<MM_EVENT*> events;
        for (int i = 0; i < n; ++i) types.push_back(build.o_type(QStringLiteral("Type%1").arg(i)));
        for (int i = 0; i < n; ++i) events.push_back(build.event(QStringLiteral("event_%1").arg(i)));
        for (int i = 0; i < n; ++i) {
            MM_OBJECT_TYPE* o = types[static_cast<std::size_t>(i)];
            for (int k = 0; k < 8; ++k) build.owned(o, events[static_cast<std::size_t>((i + k) % n)], "CMME"[k % 4]);
            MM_OWNED_METHOD* copy = build.owned(o, events[static_cast<std::size_t>(i)], 'C');
            copy->set_computed(true);
        }
        // Each object type is the master of the next one and acquires its
        // first method.
        for (int i = 0; i + 1 < n; ++i) {
            MM_DEPENDENCY* d =
                build.dependency(types[static_cast<std::size_t>(i)], types[static_cast<std::size_t>(i + 1)]);
            build.acquired(types[static_cast<std::size_t>(i + 1)]->method_list.first(), d);
        }
    }
};

void build_oet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MODEL model(n);
    MM_DB& db = model.build.db;
    for (auto _ : state) {
        auto table = std::make_unique<OET>();
        for (MM_OBJECT_TYPE* o : db.o_type_list) table->add_o_type(o);
        for (MM_EVENT* e : db.event_list) table->add_event(e);
        for (MM_METHOD* m : db.method_list) table->add_method(m);
        table->layout();
        benchmark::DoNotOptimize(table->common_dimensions.x);
        state.PauseTiming();
        if (static_cast<int>(table->methods.methods.size()) != 9 * n - 1) {
            state.SkipWithError("the table lost cells");
            break;
        }
        table.reset();
        state.ResumeTiming();
    }
    state.counters["methods"] = static_cast<double>(db.method_list.count());
    state.SetItemsProcessed(state.iterations() * db.method_list.count());
}

// Every cell, row and column of the table leaving it, last first, as a
// deletion of the whole model tells the view, and coming back in the order
// Undo tells it: each is found and put back at its place by the table.
void delete_and_restore_oet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MODEL model(n);
    MM_DB& db = model.build.db;
    OET table;
    for (MM_OBJECT_TYPE* o : db.o_type_list) table.add_o_type(o);
    for (MM_EVENT* e : db.event_list) table.add_event(e);
    for (MM_METHOD* m : db.method_list) table.add_method(m);
    table.layout();
    const std::vector<MM_METHOD*> methods(db.method_list.begin(), db.method_list.end());
    const std::vector<MM_EVENT*> events(db.event_list.begin(), db.event_list.end());
    const std::vector<MM_OBJECT_TYPE*> types(db.o_type_list.begin(), db.o_type_list.end());
    const QString before = table.layout_dump();
    for (auto _ : state) {
        for (auto m = methods.rbegin(); m != methods.rend(); ++m) table.remove_method_cell_of(*m);
        for (auto e = events.rbegin(); e != events.rend(); ++e) table.remove_event(*e);
        for (auto o = types.rbegin(); o != types.rend(); ++o) table.remove_column(*o);
        for (MM_OBJECT_TYPE* o : types) table.add_o_type(o);
        for (MM_EVENT* e : events) table.add_event(e);
        for (MM_METHOD* m : methods) table.add_method(m);
        table.layout();
        state.PauseTiming();
        if (table.layout_dump() != before) {
            state.SkipWithError("the table did not come back as it was");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(table.methods.methods.size());
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(build_oet)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(delete_and_restore_oet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
