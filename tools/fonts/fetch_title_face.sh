#!/usr/bin/env bash
# Makes assets/fonts/ZCOOLKuaiLe-Regular.woff2 and its licence again from the
# fontsource package. Its simplified-Chinese file carries Latin too, so it is copied
# unchanged; the build compiles in the plain font it carries (unpack_woff2.cpp).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
version=${1:-5.3.0}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && npm pack --silent "@fontsource/zcool-kuaile@$version" >/dev/null && tar xzf ./*.tgz)
mkdir -p "$root/assets/fonts"
cp "$tmp/package/files/zcool-kuaile-chinese-simplified-400-normal.woff2" "$root/assets/fonts/ZCOOLKuaiLe-Regular.woff2"
cp "$tmp/package/LICENSE" "$root/assets/fonts/OFL.txt"
