// The cost of deleting an object type with everything that goes with it, as
// the number of its dependents grows: each dependent owns a method, which the
// master acquired along its dependency; and the cost of taking the deletion
// back. Goal: both linear, 10,000 dependents at most 12 times 1,000.
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "tests/support/fake_ports.h"
#include "tests/support/master_with_dependents.h"

#include <benchmark/benchmark.h>

namespace {

struct MASTER_WITH_DEPENDENTS {
    ENGINE_FIXTURE engine;
    MM_OBJECT_TYPE* master = nullptr;

    explicit MASTER_WITH_DEPENDENTS(int dependents) {
        engine.window.options->set_option_auto_propagation(true);
        // The fixture's log of every notification, a string for each, is the
        // tests' own; the program's observers are its views.
        engine.evh->remove_observer(&engine.observer);
        master = create_master_with_dependents(*engine.evh->create_evh, dependents);
    }
};

void delete_master(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::int64_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<MASTER_WITH_DEPENDENTS>(n);
        const int before = model->engine.db->method_list.count() + model->engine.db->dependency_list.count();
        state.ResumeTiming();

        model->engine.evh->delete_evh->delete_element(model->master, true, true);

        state.PauseTiming();
        if (model->engine.db->o_type_list.has(model->master)) {
            state.SkipWithError("the master was not deleted");
            break;
        }
        deleted += before - model->engine.db->method_list.count() - model->engine.db->dependency_list.count();
        model.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(deleted);  // methods and dependencies deleted
    state.SetComplexityN(n);
}

void undo_delete_master(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<MASTER_WITH_DEPENDENTS>(n);
        const int before = model->engine.db->method_list.count() + model->engine.db->dependency_list.count();
        model->engine.evh->delete_evh->delete_element(model->master, true, true);
        state.ResumeTiming();

        model->engine.window.undo(model->engine.db.get());

        state.PauseTiming();
        if (!model->engine.db->o_type_list.has(model->master) ||
            model->engine.db->method_list.count() + model->engine.db->dependency_list.count() != before) {
            state.SkipWithError("undo did not bring the master back");
            break;
        }
        model.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(delete_master)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(undo_delete_master)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
