#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in their own tree (MJ_FUZZ_BUILD_DIR,
# build-fuzz/ by default) and runs each for SECONDS (60 by default), all at once.
#   tools/fuzz.sh [SECONDS] [TARGET...]
# Each starts from the committed seeds (tests/fuzz/corpus/<target>) and from what its earlier
# runs kept (<tree>/corpus/<target>). A crash, a sanitizer report, a leak, an input that
# runs longer than MJ_FUZZ_TIMEOUT seconds (10) or one that takes over 2 GB fails the run;
# the input is left in <tree>/crashes/<target>/. Without clang or its fuzzer runtime the run
# is skipped with a line saying so. MJ_JOBS caps the build's parallel jobs.
# The seeds come from dev server matches: build/tests/fuzz/fuzz_corpus tests/fuzz/corpus
# writes them again (keep the inputs of faults found, which it does not make).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tree=${MJ_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${MJ_JOBS:-$(nproc)}
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(frame replay)

case $seconds in
  '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

# The fuzzer's runtime ships apart from clang on Debian (libclang-rt-dev): try a link.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "[fuzz] skipped: clang++ with libFuzzer's runtime is missing (Debian: clang libclang-rt-dev; MJ_SETUP_FUZZ=1 tools/setup.sh installs them)"
  exit 0
fi

generator=()
[ -f "$tree/CMakeCache.txt" ] || generator=(-G Ninja)
start=$SECONDS
CC=clang CXX=clang++ cmake -S "$root" -B "$tree" "${generator[@]}" -DMJ_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$tree" --parallel "$jobs"
echo "[fuzz] build $((SECONDS - start)) s"

# Leaks count as faults: every input ends its connection, so nothing of it may stay behind.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

pids=()
for t in "${targets[@]}"; do
  exe=$tree/tests/fuzz/fuzz_$t
  [ -x "$exe" ] || { echo "[fuzz] no target named $t" >&2; exit 2; }
  mkdir -p "$tree/corpus/$t" "$tree/crashes/$t"
  "$exe" -max_total_time="$seconds" -timeout="${MJ_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$tree/crashes/$t/" -dict="$root/tests/fuzz/varints.dict" \
    "$tree/corpus/$t" "$root/tests/fuzz/corpus/$t" >"$tree/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log=$tree/fuzz-$t.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 inputs in \2 s/p' "$log" | tail -1)
    echo "[fuzz] $t: ${runs:-? inputs}, no crash"
  else
    failed=1
    echo "[fuzz] $t: FAILED, the end of $log:"
    tail -n 60 "$log"
    ls "$tree/crashes/$t/" | sed "s|^|[fuzz] $t: input kept: $tree/crashes/$t/|"
  fi
done
exit "$failed"
