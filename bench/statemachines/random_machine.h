// The seeded random machines of the state-machine benchmarks, as plain
// tables (C++17, so that the OpenFst reference can share them).
#pragma once

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace bench_fsm {

constexpr int event_count = 5;

// State 0 is initial, the last tenth final, the rest ordinary; initial and
// ordinary states have a transition for each event with a chance of 3 in 5
// (the initial state to ordinary states only), so parts are unreachable or
// dead.
struct RANDOM_SPEC {
    int first_final = 0;
    std::vector<std::array<int, event_count>> target;

    RANDOM_SPEC(int n, unsigned seed) {
        std::mt19937 rng(seed);
        first_final = n - std::max(1, n / 10);
        target.assign(static_cast<std::size_t>(n), {-1, -1, -1, -1, -1});
        for (int s = 0; s < first_final; ++s)
            for (int e = 0; e < event_count; ++e)
                if (rng() % 5 < 3)
                    target[static_cast<std::size_t>(s)][static_cast<std::size_t>(e)] =
                        s == 0 ? 1 + static_cast<int>(rng() % static_cast<unsigned>(first_final - 1))
                               : 1 + static_cast<int>(rng() % static_cast<unsigned>(n - 1));
    }
    int size() const { return static_cast<int>(target.size()); }
    char kind(int s) const { return s == 0 ? 'I' : s >= first_final ? 'F' : 'S'; }
};

}  // namespace bench_fsm
