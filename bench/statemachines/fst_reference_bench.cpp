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

// Times OpenFst's steps on a copy of the random machine made before the
// timing, and counts the states left.
template <class STEPS>
void time_reference(benchmark::State& state, STEPS steps) {
    const int n = static_cast<int>(state.range(0));
    const fst::StdVectorFst machine = reference_machine(RANDOM_SPEC(n, 7));
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fst::StdVectorFst copy(machine);
        copy.SetStart(copy.Start());  // the copy made here, not in the timing
        state.ResumeTiming();
        steps(copy);
        left = copy.NumStates();
        benchmark::DoNotOptimize(left);
    }
    state.counters["states_after"] = left;
    state.SetComplexityN(n);
}

// The random machine minimised by OpenFst: its connect (unreachable and dead
// states go) and its minimise.
void reference_connect_minimize(benchmark::State& state) {
    time_reference(state, [](fst::StdVectorFst& machine) {
        fst::Connect(&machine);
        fst::Minimize(&machine);
    });
}

// OpenFst's connect alone (the states that are not both reachable from the
// start and co-reachable from a final state go).
void reference_connect(benchmark::State& state) {
    time_reference(state, [](fst::StdVectorFst& machine) { fst::Connect(&machine); });
}

}  // namespace

BENCHMARK(reference_connect)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(reference_connect_minimize)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
