#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MJ_BUILD_DIR:-$root/build}
"$root/tools/setup.sh"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j "$(nproc)" "$@"
