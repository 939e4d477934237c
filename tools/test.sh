#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   tools/test.sh [--sanitize] [--fuzz=SECONDS] [ctest arguments]
# --sanitize then builds a second tree in Debug under ASan and UBSan (MJ_SAN_BUILD_DIR,
# build-san/ by default) and runs every test there too. --fuzz=SECONDS runs each fuzz target
# that long first (tools/fuzz.sh), clang installed for it. MJ_JOBS caps the parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MJ_BUILD_DIR:-$root/build}
jobs=${MJ_JOBS:-$(nproc)}

sanitize=0
fuzz=
while [ $# -gt 0 ]; do
  case $1 in
    --sanitize) sanitize=1 ;;
    --fuzz=*) fuzz=${1#--fuzz=} ;;
    *) break ;;
  esac
  shift
done

MJ_SETUP_FUZZ=$([ -n "$fuzz" ] && echo 1 || echo 0) MJ_JOBS=$jobs "$root/tools/setup.sh"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j "$jobs" "$@"

[ -z "$fuzz" ] || MJ_JOBS=$jobs "$root/tools/fuzz.sh" "$fuzz"

[ "$sanitize" -eq 1 ] || exit 0

san=${MJ_SAN_BUILD_DIR:-$root/build-san}
# UBSan stops a test at its first report. Leak checking stays off: the tests still leave
# objects of ours unreachable at exit (coroutines suspended for good, items never freed),
# and LSan would fail many on that. Set for the build too: its tools run sanitized.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

generator=()
[ -f "$san/CMakeCache.txt" ] || generator=(-G Ninja)
start=$SECONDS
cmake -S "$root" -B "$san" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON
cmake --build "$san" --parallel "$jobs"
built=$SECONDS
ctest --test-dir "$san" --no-tests=error --output-on-failure -j "$jobs" "$@"
echo "[test] sanitizer tree: build $((built - start)) s, tests $((SECONDS - built)) s"
