#!/bin/bash
# Builds everything once, under the address and undefined-behaviour
# sanitizers, and runs the tests there; then runs the project-file reader
# under libFuzzer.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$TORVALE_ROOT"

torvale_install_packages

# One build of every target (the program, the tests, the benchmarks, which
# are only compiled here: under the sanitizers they would measure nothing, and
# the reader's fuzz target), with clang: it compiles this code faster than
# g++ and builds libFuzzer programs, so one build serves the tests and the
# fuzzing. Line tables (-g1) are all the failure reports need, and cost far
# less to build than full debugging information.
# The sources are compiled in batches (unity build): each header is read and
# each template compiled once per batch instead of once per source.
torvale_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 -DTORVALE_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DTORVALE_BUILD_BENCHMARKS=ON -DTORVALE_FUZZ=ON -DTORVALE_UNITY_BUILD=ON
(
  cd build-asan
  # The runtime's tracking of threads' dynamic TLS blocks is switched off: it
  # guesses a block's bounds from a header it assumes glibc put before it, and
  # when a block happens to start 16 bytes into a page it reads whatever lies
  # there as bounds; the leak check at exit then crashes reading them (in
  # about one run in thirty of the export tests under load). In the other runs
  # it bounded no block at all, so the leak check loses nothing without it.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure -j"$(nproc)"

  # Each benchmark program once, briefly (the first size of each benchmark,
  # the least time per case), so that a crash, on exit too, fails the run.
  find bench -type f -name '*_bench' -perm -u+x | sort | while read -r program; do
    cases="$("$program" --benchmark_list_tests | awk -F/ '!seen[$1]++' | paste -sd'|')"
    echo "Running $program once"
    "$program" --benchmark_filter="^(${cases})\$" --benchmark_min_time=0.001 >/dev/null
  done

  # The project-file reader under libFuzzer, for a bounded time, on its seed
  # corpus of saved projects (new inputs go to a scratch folder).
  scratch="$(mktemp -d)"
  export LSAN_OPTIONS="suppressions=$TORVALE_ROOT/tests/persistence/fuzz/lsan.supp"
  tests/persistence/kvx_fuzz -max_total_time="${TORVALE_FUZZ_SECONDS:-60}" \
    -timeout=10 -max_len=100000 "$scratch" "$TORVALE_ROOT/tests/persistence/fuzz/corpus"
  rm -rf "$scratch"
)
