#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client. Arguments go to the client.
# Unless --server= or MJ_SERVER points elsewhere, a local dev server is started first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MJ_BUILD_DIR:-$root/build}
"$root/tools/setup.sh"

own_server=1
[ -n "${MJ_SERVER:-}" ] && own_server=0
for arg in "$@"; do
  case "$arg" in --server=*) own_server=0 ;; esac
done

if [ "$own_server" = 1 ]; then
  log=$(mktemp)
  "$build/devserver/tessivane-devserver" --port=8080 >"$log" 2>&1 &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null || true; rm -f "$log"' EXIT
  for _ in $(seq 50); do
    grep -q '^listening' "$log" && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "[run] port 8080 is taken: using the server already there"
      break
    fi
    sleep 0.1
  done
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "[run] no display found: running offscreen"
  export QT_QPA_PLATFORM=offscreen
fi
"$build/src/app/tessivane" "$@"
