// Minimising a seeded random machine while the main view shows it: every
// state and transition that goes or comes is told to the view's figure model,
// which finds the figures it changes by the state they show. The whole
// command and its Undo are timed, as a user would meet them, with what each
// cycle leaves behind; beside them, the parts no figure model can spare.
#include "bench/statemachines/random_machine.h"
#include "statemachines/fsm_evh.h"
#include "tests/statemachines/fsm_test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

using bench_fsm::event_count;
using bench_fsm::RANDOM_SPEC;

// The memory the process holds now (its resident set), in bytes; 0 when the
// system does not say.
long resident_bytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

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
    // What each cycle leaves behind: the figures the view keeps, and the
    // memory the process holds.
    const std::size_t figures_before = f.fsm_db.current_fsm_role->owned_figures();
    const long resident_before = resident_bytes();
    long cycles = 0;
    for (auto _ : state) {
        ++cycles;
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
    if (cycles > 0) {
        const double figures_grown = double(f.fsm_db.current_fsm_role->owned_figures() - figures_before);
        state.counters["figures_kept_per_cycle"] = figures_grown / double(cycles);
        state.counters["resident_mb_per_cycle"] = double(resident_bytes() - resident_before) / 1e6 / double(cycles);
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

// What no figure model can spare, beside the command shown: the same
// command with no view to tell nor lay out (its model work alone), and the figures of
// the minimised machine made at once by a view that starts to show it (one
// figure per state and per pair of states, without the notifications).
void minimise_unshown_machine_command(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    SHOWN_MACHINE f(spec);
    f.evh->remove_observer(f.view->draw_evh);
    f.fsm_evh.set_layout_port(nullptr);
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
        if (f.m->state_list.count() != n) {
            state.SkipWithError("undo did not restore the machine");
            break;
        }
        state.ResumeTiming();
    }
    f.fsm_evh.set_layout_port(f.fsm_db.layout_port());
    f.evh->add_observer(f.view->draw_evh);
    state.counters["states_after"] = minimised;
    state.SetComplexityN(n);
}

// Minimises the machine while the main view is not told, so that a fresh
// view can be timed showing the result; false (and the benchmark skipped)
// when the machine was not minimised.
bool minimise_unseen(SHOWN_MACHINE& f, benchmark::State& state) {
    f.evh->remove_observer(f.view->draw_evh);
    f.fsm_evh.minimize_fsm(f.m);
    if (f.dialogs.errors.empty()) return true;
    state.SkipWithError("the machine was not minimised");
    return false;
}

void show_minimised_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    SHOWN_MACHINE f(spec);
    if (!minimise_unseen(f, state)) return;
    std::size_t figures = 0;
    for (auto _ : state) {
        auto fresh = std::make_unique<FSM_DB>();
        fresh->show_machines({f.m});
        state.PauseTiming();
        figures = fresh->fsm_role_list.empty() ? 0 : fresh->fsm_role_list.front()->owned_figures();
        fresh.reset();
        state.ResumeTiming();
    }
    f.evh->add_observer(f.view->draw_evh);
    state.counters["figures"] = double(figures);
    state.SetComplexityN(n);
}

// The same, every build kept until the end, as the shown command keeps the
// figures of the machine it replaced and of those that Undo took away: each
// build takes memory the process has not used before, as the shown command's
// new figures do. Beside show_minimised_machine, the cost of that memory.
void show_minimised_machine_in_new_memory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    SHOWN_MACHINE f(spec);
    if (!minimise_unseen(f, state)) return;
    std::vector<std::unique_ptr<FSM_DB>> kept;
    for (auto _ : state) {
        kept.push_back(std::make_unique<FSM_DB>());
        kept.back()->show_machines({f.m});
    }
    kept.clear();
    f.evh->add_observer(f.view->draw_evh);
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(minimise_shown_machine)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(minimise_shown_machine_command)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(minimise_unshown_machine_command)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(show_minimised_machine)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(show_minimised_machine_in_new_memory)->Arg(10000)->Unit(benchmark::kMillisecond);
