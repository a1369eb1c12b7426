// OpenFst's connect and minimise of the random machines of
// fsm_analysis_bench.cpp, the reference for our minimisation, and its connect
// alone, the reference for the state-machine check (which marks the same
// reachable and co-reachable states). OpenFst's headers are C++17 only: this
// file is compiled as such.
#include "bench/statemachines/random_machine.h"

#include <benchmark/benchmark.h>
#include <fst/fstlib.h>

namespace {

using bench_fsm::event_count;
using bench_fsm::RANDOM_SPEC;

// The same random machine as an OpenFst acceptor whose labels are the events
// (label 0 is OpenFst's empty label).
fst::StdVectorFst reference_machine(const RANDOM_SPEC& spec) {
    const int n = spec.size();
    fst::StdVectorFst machine;
    for (int s = 0; s < n; ++s) machine.AddState();
    machine.SetStart(0);
    for (int s = 0; s < n; ++s) {
        if (spec.kind(s) == 'F') machine.SetFinal(s, fst::TropicalWeight::One());
        for (int e = 0; e < event_count; ++e)
            if (const int t = spec.target[static_cast<std::size_t>(s)][static_cast<std::size_t>(e)]; t >= 0)
                machine.AddArc(s, fst::StdArc(e + 1, e + 1, fst::TropicalWeight::One(), t));
    }
    return machine;
}

// The same random machine minimised by OpenFst, as an acceptor whose labels
// are the events (label 0 is OpenFst's empty label): its connect (unreachable
// and dead states go) and its minimise, on a copy made before the timing.
void reference_connect_minimize(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fst::StdVectorFst machine = reference_machine(RANDOM_SPEC(n, 7));
    int minimised = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fst::StdVectorFst copy(machine);
        copy.SetStart(copy.Start());  // the copy made here, not in the timing
        state.ResumeTiming();
        fst::Connect(&copy);
        fst::Minimize(&copy);
        minimised = copy.NumStates();
        benchmark::DoNotOptimize(minimised);
    }
    state.counters["states_after"] = minimised;
    state.SetComplexityN(n);
}

// OpenFst's connect alone (the states that are not both reachable from the
// start and co-reachable from a final state go), on a copy made before the
// timing.
void reference_connect(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fst::StdVectorFst machine = reference_machine(RANDOM_SPEC(n, 7));
    int connected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fst::StdVectorFst copy(machine);
        copy.SetStart(copy.Start());  // the copy made here, not in the timing
        state.ResumeTiming();
        fst::Connect(&copy);
        connected = copy.NumStates();
        benchmark::DoNotOptimize(connected);
    }
    state.counters["states_after"] = connected;
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(reference_connect)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(reference_connect_minimize)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
