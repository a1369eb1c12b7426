#!/bin/bash
# Builds everything and runs the tests, first normally, then under the
# address and undefined-behaviour sanitizers.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$TORVALE_ROOT"

torvale_install_packages

# Line tables (-g1) are all the failure reports need, and cost far less to
# build than full debugging information.
torvale_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
(cd build && ctest --output-on-failure -j"$(nproc)")

# The benchmarks are built once, above: under the sanitizers they would
# measure nothing.
torvale_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTORVALE_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DTORVALE_BUILD_BENCHMARKS=OFF
(
  cd build-asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure -j"$(nproc)"
)
