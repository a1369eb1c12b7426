// Minimising a seeded random machine while the main view shows it: every
// state and transition that goes or comes is told to the view's figure model,
// which finds the figures it changes by the state they show. The whole
// command and its Undo are timed, as a user would meet them.
#include "bench/statemachines/random_machine.h"
#include "statemachines/fsm_evh.h"
#include "tests/statemachines/fsm_test_support.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using bench_fsm::event_count;
using bench_fsm::RANDOM_SPEC;

// The engine with a main view showing the random machine, built through the
// editing engine so that the view has a figure for each element.
struct SHOWN_MACHINE : FSM_ENGINE {
    FSM_EVH fsm_evh{db.get(), evh->error, evh.get()};
    MM_ROLE_FSM* m = nullptr;

    explicit SHOWN_MACHINE(const RANDOM_SPEC& spec) {
        evh->fsm_evh = &fsm_evh;
        fsm_evh.set_layout_port(fsm_db.layout_port());
        // The test log of every notification would grow from run to run.
        evh->remove_observer(&observer);
        MM_OBJECT_TYPE* o = o_type("Order");
        m = machine(o, "Life");
        std::vector<MM_METHOD*> methods;
        for (int e = 0; e < event_count; ++e) methods.push_back(method(o, "e" + QString::number(e)));
        std::vector<MM_STATE*> states{m->state_list.first()};  // the initial state
        for (int s = 1; s < spec.size(); ++s) {
            const QString name = "s" + QString::number(s);
            if (spec.kind(s) == 'F')
                create().add_final_state(0, m, name);
            else
                create().add_state(0, m, name);
            states.push_back(m->state_list.last());
        }
        for (int s = 0; s < spec.size(); ++s)
            for (int e = 0; e < event_count; ++e)
                if (const int t = spec.target[static_cast<std::size_t>(s)][static_cast<std::size_t>(e)]; t >= 0)
                    transition(states[static_cast<std::size_t>(s)], states[static_cast<std::size_t>(t)],
                               methods[static_cast<std::size_t>(e)]);
    }
    ~SHOWN_MACHINE() { evh->fsm_evh = nullptr; }
};

void minimise_shown_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    SHOWN_MACHINE f(spec);
    const int figures = f.fsm_db.current_fsm_role ? f.fsm_db.current_fsm_role->state_list.count() : 0;
    if (figures != n) {
        state.SkipWithError("the view does not show every state");
        return;
    }
    int minimised = 0;
    for (auto _ : state) {
        f.fsm_evh.minimize_fsm(f.m);
        if (!f.dialogs.errors.empty()) {
            state.SkipWithError("the machine was not minimised");
            break;
        }
        minimised = f.m->state_list.count();
        f.undo();
        if (f.m->state_list.count() != n || f.fsm_db.current_fsm_role->state_list.count() != n) {
            state.SkipWithError("undo did not restore the machine and its figures");
            break;
        }
    }
    state.counters["states_after"] = minimised;
    state.SetComplexityN(n);
}

// The command alone, as minimise_machine times it without a view and as the
// reference times OpenFst's minimisation: its Undo is not timed.
void minimise_shown_machine_command(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    SHOWN_MACHINE f(spec);
    int minimised = 0;
    for (auto _ : state) {
        f.fsm_evh.minimize_fsm(f.m);
        state.PauseTiming();
        if (!f.dialogs.errors.empty()) {
            state.SkipWithError("the machine was not minimised");
            break;
        }
        minimised = f.m->state_list.count();
        f.undo();
        if (f.m->state_list.count() != n || f.fsm_db.current_fsm_role->state_list.count() != n) {
            state.SkipWithError("undo did not restore the machine and its figures");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["states_after"] = minimised;
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(minimise_shown_machine)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(minimise_shown_machine_command)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
