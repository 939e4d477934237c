#!/usr/bin/env bash
# Builds what the fault soak needs, if anything, and runs it at full length: whole matches
# played by the client's automation while the dev server cuts its connection 200 times.
#   tools/soak.sh [drops]      MJ_SOAK_SEED=<seed> replays a run; MJ_JOBS caps the build's jobs.
# Prints the soak's lines as they come and its figures at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MJ_BUILD_DIR:-$root/build}
drops=${1:-200}

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${MJ_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" --parallel "${MJ_JOBS:-$(nproc)}" --target fault_soak_e2e_test tessivane tessivane-devserver

log=$(mktemp)
trap 'rm -f "$log"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
set +e
MJ_SOAK_DROPS=$drops "$build/tests/e2e/fault_soak_e2e_test" 2>&1 | tee "$log" |
  grep --line-buffered -E '\[soak\]|^FAIL|^   Loc|^Totals' | sed -u 's/^QINFO *: *[^ ]* *//'
status=${PIPESTATUS[0]}
set -e
echo
echo "[soak] figures:"
grep -E '\[soak\] (match [0-9]+:|seed [0-9]+:)' "$log" | sed 's/^QINFO *: *[^ ]* *//'
[ "$status" -eq 0 ] && echo "[soak] passed" || echo "[soak] FAILED (log kept: $log)"
[ "$status" -eq 0 ] || trap - EXIT
exit "$status"
