#!/bin/sh
# Builds both trees: the cross build (build/win: the DLL, the tools, the wine tests) and the
# host build (build/host: the platform-free code under the sanitizers), and lays out dist/.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sh scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/win -j"$jobs"
cmake --install build/win --prefix dist >/dev/null
cmake -S . -B build/host -DKX_HOST=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/host -j"$jobs"
