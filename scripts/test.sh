#!/bin/sh
# Runs every test: builds both trees, then the host tests (sanitizers) and the wine tests.
# Services the tests need (Xvfb, cupsd, the printer simulator, snmpd) are started by the tests'
# own fixtures where a test needs them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sh scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
status=0
(cd build/host && ctest --output-on-failure -j"$jobs") || status=1
(cd build/win && ctest --output-on-failure -j"$jobs") || status=1
exit $status
