#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client. Arguments go to the client.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MJ_BUILD_DIR:-$root/build}
"$root/tools/setup.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "[run] no display found: running offscreen"
  export QT_QPA_PLATFORM=offscreen
fi
exec "$build/src/app/tessivane" "$@"
