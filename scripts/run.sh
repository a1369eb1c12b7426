#!/bin/bash
# Builds the program and starts it from the build tree; arguments are passed
# on (a project file).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$TORVALE_ROOT"

torvale_install_packages
cmake -S "$TORVALE_ROOT" -B "$TORVALE_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$TORVALE_ROOT/build" --target torvale
exec build/app/torvale "$@"
