#!/bin/sh
# Runs the overlay benchmark under wine in a fresh prefix and prints its table (markdown).
#   sh scripts/bench.sh [iterations]    (default 200)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mkdir -p build
sh scripts/build.sh >build/bench-build.log 2>&1 || { tail -40 build/bench-build.log; exit 1; }
tests/support/wine-run "$top/build/win/bin/overlay_bench.exe" "${1:-200}"
