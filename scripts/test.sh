#!/bin/bash
# Builds everything and runs the tests, first normally, then under the
# address and undefined-behaviour sanitizers.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$TORVALE_ROOT"

torvale_install_packages

torvale_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j"$(nproc)")

torvale_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTORVALE_SANITIZE=ON
(
  cd build-asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure -j"$(nproc)"
)
