#!/bin/bash
# Builds the program and starts it; arguments are passed on (a project file).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$TORVALE_ROOT"

torvale_install_packages
torvale_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -x build/shell/torvale ]; then
  exec build/shell/torvale "$@"
fi
echo "torvale: the main window is not built yet; there is no program to start." >&2
exit 1
