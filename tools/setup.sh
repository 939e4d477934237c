#!/usr/bin/env bash
# Installs what the client, its tests and the dev server need (only what is
# missing; MJ_SETUP_FUZZ=1 adds what the fuzz targets need), then configures and builds
# into build/. Safe to run again.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MJ_BUILD_DIR:-$root/build}

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev
  qt6-multimedia-dev qt6-qpa-plugins libqt6svg6 libqt6test6
  protobuf-compiler libprotobuf-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libsodium-dev libqrencode-dev libfreetype-dev libfontconfig-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-noto-cjk
)
# The fuzz targets' compiler and libFuzzer's runtime, only when asked (tools/test.sh --fuzz).
if [ "${MJ_SETUP_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-dev); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "[setup] installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${MJ_BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --parallel "${MJ_JOBS:-$(nproc)}"
