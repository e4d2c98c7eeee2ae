#!/bin/sh
# The driver's road through the library, with formtool under wine, in a fresh prefix of its
# own (build/demo-prefix); installs and builds what is missing first.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mkdir -p build
echo "== Building (installs what is missing first; the full log is build/demo-build.log)"
sh scripts/build.sh >build/demo-build.log 2>&1 || { tail -40 build/demo-build.log; exit 1; }
export KX_WINE_PREFIX="$top/build/demo-prefix"
rm -rf "$KX_WINE_PREFIX"
tool() {
    echo
    printf '$ formtool %s\n' "$*"
    tests/support/wine-run "$top/dist/bin/formtool.exe" "$@" 2>&1 | grep -v '^wine prefix kept'
}

echo "== Where the database lives (the profile is made on first use)"
tool where
echo
echo "== The form list of a new database: only the \"no form\" row"
tool list
if [ -f scripts/demo-road.sh ]; then
    . scripts/demo-road.sh
fi
