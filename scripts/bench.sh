#!/bin/sh
# Runs the overlay and storage benchmarks under wine in fresh prefixes and prints their tables
# (markdown).
#   sh scripts/bench.sh [iterations]    (default 200)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mkdir -p build
sh scripts/build.sh >build/bench-build.log 2>&1 || { tail -40 build/bench-build.log; exit 1; }
tests/support/wine-run "$top/build/win/bin/overlay_bench.exe" "${1:-200}"
echo
tests/support/wine-run "$top/build/win/bin/storage_bench.exe" "${1:-200}"
