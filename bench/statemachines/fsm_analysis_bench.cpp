// The cost of the state-machine analyses on seeded random machines with five
// events as the number of states grows: the checks (and, beside them, the
// reads of the model they cannot do without and the least gathering of the
// machine into numbers), the partitioning alone, the whole
// minimisation through the editing engine and the calculated machine; and
// beside them, OpenFst's connect and minimise of the same machine. Goal: the
// whole minimisation, its Undo record included, at most 2 times OpenFst's
// (fst_reference_bench.cpp).
#include "bench/statemachines/random_machine.h"
#include "statemachines/analysis/minimise.h"
#include "tests/statemachines/fsm_analysis_fixture.h"
#include "tests/support/model_builder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <typeinfo>

namespace {

using bench_fsm::event_count;
using bench_fsm::RANDOM_SPEC;

// The random machine in the model, built directly (no editing engine).
MM_ROLE_FSM* build_machine(MODEL_BUILDER& b, const RANDOM_SPEC& spec) {
    MM_OBJECT_TYPE* o = b.o_type("Order");
    MM_ROLE_FSM* m = b.fsm(o, "Life");
    std::vector<MM_METHOD*> methods;
    for (int e = 0; e < event_count; ++e) methods.push_back(b.owned(o, b.event("e" + QString::number(e))));
    std::vector<MM_STATE*> states;
    for (int s = 0; s < spec.size(); ++s) {
        const QString name = "s" + QString::number(s);
        states.push_back(spec.kind(s) == 'I'   ? b.initial_state(m, name)
                         : spec.kind(s) == 'F' ? static_cast<MM_STATE*>(b.final_state(m, name))
                                               : b.state(m, name));
    }
    for (int s = 0; s < spec.size(); ++s)
        for (int e = 0; e < event_count; ++e)
            if (const int t = spec.target[static_cast<std::size_t>(s)][static_cast<std::size_t>(e)]; t >= 0)
                b.transition(states[static_cast<std::size_t>(s)], states[static_cast<std::size_t>(t)],
                             methods[static_cast<std::size_t>(e)]);
    return m;
}

// The same machine made through the editing engine of the fixture.
MM_ROLE_FSM* build_machine(FSM_FIXTURE& f, const RANDOM_SPEC& spec) {
    MM_ROLE_FSM* m = f.machine("Life");
    std::vector<MM_STATE*> states;
    for (int s = 0; s < spec.size(); ++s) states.push_back(f.state(m, spec.kind(s), "s" + QString::number(s)));
    for (int s = 0; s < spec.size(); ++s)
        for (int e = 0; e < event_count; ++e)
            if (const int t = spec.target[static_cast<std::size_t>(s)][static_cast<std::size_t>(e)]; t >= 0)
                f.arc(states[static_cast<std::size_t>(s)], states[static_cast<std::size_t>(t)],
                      "e" + QString::number(e));
    return m;
}

void check_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    MODEL_BUILDER b;
    MM_ROLE_FSM* m = build_machine(b, spec);
    CHECK_FSM_EVH check(&b.db, &b.error, nullptr);
    for (auto _ : state) {
        check.check_accessibility(m);
        benchmark::DoNotOptimize(m->not_used_events);
    }
    state.SetComplexityN(n);
}

// What the checks cannot do without: one read of every state of the random
// machine (its class and its transition list) and of the ends and method of
// every entry of those lists, and nothing else. Its growth with the number
// of states is the growth of the memory traffic alone.
void read_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    MODEL_BUILDER b;
    MM_ROLE_FSM* m = build_machine(b, spec);
    std::vector<MM_TRANSITION*> entries;
    for (auto _ : state) {
        entries.clear();
        std::uintptr_t sum = 0;
        for (MM_STATE* s : m->state_list) {
            sum += reinterpret_cast<std::uintptr_t>(&typeid(*s));
            entries.insert(entries.end(), s->transition_list.begin(), s->transition_list.end());
        }
        for (const MM_TRANSITION* t : entries)
            sum += reinterpret_cast<std::uintptr_t>(t->from_state) ^ reinterpret_cast<std::uintptr_t>(t->to_state) ^
                   reinterpret_cast<std::uintptr_t>(t->method);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(n);
}

// The least that turning the machine into numbers costs, before any walk:
// each state of the machine numbered, and each entry of its list put in the
// forward or the backward edges with the number of its other end, taken
// from the entry's note, where the visit from that end left it (so the
// other state is not read). Notes sit in arrays at the dense indexes. No kinds, conflict flags, methods or marks.
// Beside read_machine it shows how far the check's gathering alone, which
// writes what the read only reads, stands above the read.
void gather_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    MODEL_BUILDER b;
    MM_ROLE_FSM* m = build_machine(b, spec);
    std::vector<MM_STATE*> states;
    std::vector<int> forward, backward;
    std::vector<int> state_notes(static_cast<std::size_t>(b.db.numbering().next_dense_index[int(MM_KIND::state)]));
    std::vector<int> transition_notes(
        static_cast<std::size_t>(b.db.numbering().next_dense_index[int(MM_KIND::transition)]));
    for (auto _ : state) {
        states.clear();
        for (MM_STATE* s : m->state_list) {
            state_notes[static_cast<std::size_t>(s->dense_index())] = static_cast<int>(states.size());
            states.push_back(s);
        }
        forward.clear();
        backward.clear();
        for (std::size_t i = 0; i < states.size(); ++i) {
            const MM_STATE* s = states[i];
            for (MM_TRANSITION* t : s->transition_list.items()) {
                int& note = transition_notes[static_cast<std::size_t>(t->dense_index())];
                const int other = note;
                note = static_cast<int>(i);
                (t->from_state == s ? forward : backward).push_back(other);
            }
        }
        benchmark::DoNotOptimize(forward.data());
        benchmark::DoNotOptimize(backward.data());
    }
    state.SetComplexityN(n);
}

void partition_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    FSM_INDEX_MACHINE m;
    m.state_count = n;
    m.event_count = event_count;
    std::vector<int> rank;
    for (int s = 0; s < n; ++s) {
        m.kind.push_back(spec.kind(s) == 'I'   ? FSM_INDEX_MACHINE::initial
                         : spec.kind(s) == 'F' ? FSM_INDEX_MACHINE::final_state
                                               : FSM_INDEX_MACHINE::ordinary);
        for (int t : spec.target[static_cast<std::size_t>(s)]) m.target.push_back(t);
        rank.push_back(s);
    }
    std::size_t groups = 0;
    for (auto _ : state) {
        FSM_INDEX_PARTITION p = fsm_minimal_partition(m, rank);
        groups = p.groups.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["groups"] = static_cast<double>(groups);
    state.SetComplexityN(n);
}

void minimise_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    FSM_FIXTURE f;
    MM_ROLE_FSM* m = build_machine(f, spec);
    // The fixture's log of every notification is the tests' own, and it grows
    // from one run to the next; the program's observers are its views.
    f.evh->remove_observer(&f.observer);
    int minimised = 0;
    for (auto _ : state) {
        f.fsm_evh->minimize_fsm(m);
        state.PauseTiming();
        if (!f.dialogs.errors.empty()) {
            state.SkipWithError("the machine was not minimised");
            break;
        }
        minimised = m->state_list.count();
        f.window.undo(f.db.get());
        if (m->state_list.count() != n) {
            state.SkipWithError("undo did not restore the machine");
            break;
        }
        // The fake figures remember every run's placements; the program's
        // figures belong to the states that are there.
        f.layout.forget();
        state.ResumeTiming();
    }
    state.counters["states_after"] = minimised;
    state.SetComplexityN(n);
}

// The calculated machine of an object type from the random machine: the copy
// through the editing engine and its minimisation, as one step.
void calculate_machine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RANDOM_SPEC spec(n, 7);
    FSM_FIXTURE f;
    build_machine(f, spec);
    // The default machine takes part in no calculation here: it has every
    // event's method in its one ordinary state, so the combination would end
    // in the initial state. It leaves the list for the run and comes back.
    MM_ROLE_FSM* default_fsm = f.o_type->fsm_list.first();
    f.o_type->fsm_list.remove_first(default_fsm);
    int calculated = 0;
    for (auto _ : state) {
        f.fsm_evh->calculate_fsm(f.o_type);
        state.PauseTiming();
        MM_ROLE_FSM* calc = CALCULATED_FSM_EVH::calculated_fsm_of(f.o_type);
        if (!calc || !f.dialogs.errors.empty()) {
            state.SkipWithError("no calculated machine");
            break;
        }
        calculated = calc ? calc->state_list.count() : 0;
        f.window.undo(f.db.get());
        if (CALCULATED_FSM_EVH::calculated_fsm_of(f.o_type)) {
            state.SkipWithError("undo kept the machine");
            break;
        }
        f.layout.forget();
        state.ResumeTiming();
    }
    f.o_type->fsm_list.put_front(default_fsm);
    state.counters["states_after"] = calculated;
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(check_machine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(read_machine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(gather_machine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(partition_machine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(minimise_machine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(calculate_machine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
