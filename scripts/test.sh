#!/bin/bash
# Builds everything once, under the address and undefined-behaviour
# sanitizers, and runs the tests there; then runs the project-file reader
# and the XML layer under libFuzzer.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$TORVALE_ROOT"

torvale_install_packages

# The sources keep the one style of .clang-format: a file the formatter would
# change fails the run before anything is built.
torvale_check_style() {
  local files=()
  if git -C "$TORVALE_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git -C "$TORVALE_ROOT" ls-files -z -- '*.cpp' '*.h')
  else
    mapfile -d '' files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0)
  fi
  if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
    echo "These files are not in the sources' style: clang-format-14 -i <file> puts them in it." >&2
    return 1
  fi
}
torvale_check_style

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

  # The fuzz targets under libFuzzer, side by side (one core each), for a
  # bounded time each, on their seed corpora (new inputs go to scratch
  # folders): the project-file reader, which builds a whole project from
  # each input, and the XML layer alone, thousands of inputs a second (its
  # inputs kept small; libFuzzer's entropic schedule, which costs this
  # target more than its runs, is off).
  export LSAN_OPTIONS="suppressions=$TORVALE_ROOT/tests/persistence/fuzz/lsan.supp"
  fuzz_seconds="${TORVALE_FUZZ_SECONDS:-60}"
  scratch="$(mktemp -d)"
  mkdir "$scratch/kvx" "$scratch/xml"
  tests/persistence/kvx_fuzz -max_total_time="$fuzz_seconds" -timeout=10 -max_len=100000 \
    "$scratch/kvx" "$TORVALE_ROOT/tests/persistence/fuzz/corpus" >"$scratch/kvx.log" 2>&1 &
  kvx_run=$!
  tests/persistence/xml_fuzz -max_total_time="$fuzz_seconds" -timeout=10 -max_len=4096 -entropic=0 \
    "$scratch/xml" "$TORVALE_ROOT/tests/persistence/fuzz/xml_corpus" \
    "$TORVALE_ROOT/tests/persistence/fuzz/corpus" >"$scratch/xml.log" 2>&1 &
  xml_run=$!
  failed=0
  for run in "kvx:$kvx_run" "xml:$xml_run"; do
    if wait "${run#*:}"; then
      echo "${run%%:*}_fuzz: $(grep -E '^(#[0-9]+[[:space:]]+DONE|Done )' "$scratch/${run%%:*}.log" | tail -1)"
    else
      echo "${run%%:*}_fuzz failed:"
      cat "$scratch/${run%%:*}.log"
      failed=1
    fi
  done
  rm -rf "$scratch"
  exit "$failed"
)
