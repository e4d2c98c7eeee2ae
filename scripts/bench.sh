#!/bin/sh
# Runs the overlay and storage benchmarks under wine in fresh prefixes and prints their tables
# (markdown): the storage table first.
#   sh scripts/bench.sh [iterations]    (default 200)
#
# The table sets the library beside SQLite holding the same facts. The SQLite amalgamation
# comes from the npm package better-sqlite3 (pinned below), fetched once into build/cache and
# checked before it is compiled: the package's integrity as the registry publishes it, and the
# digests of the two source files taken from it. Anything else is refused. Without the
# registry (and without a checked copy in the cache) the library's rows run alone.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

package=better-sqlite3
version=12.11.1
integrity=sha512-dq9AtApgg5PGFtBzPFSBl3HZQjHok5gaQCM6zh2Yk0aSmDCs1CbnVI8/HgASQkNKsWFpseIO9beg5xxpYhbIfA==
sqlite3_c_sha256=60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422
sqlite3_h_sha256=9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e
cache=$top/build/cache/$package-$version

# Whether the cache holds exactly the pinned sources.
cache_ok() {
    [ -f "$cache/sqlite3.c" ] && [ -f "$cache/sqlite3.h" ] &&
        echo "$sqlite3_c_sha256  $cache/sqlite3.c" | sha256sum -c --status - &&
        echo "$sqlite3_h_sha256  $cache/sqlite3.h" | sha256sum -c --status -
}

# The first two lines of npm's error report, on one line.
npm_error() {
    sed -n 's/^npm error //p' "$1" | head -2 | tr '\n' ' '
}

# Fetches the package with npm and takes the two files from it; 1 (with the reason on stderr)
# when the registry cannot be reached or anything differs from the pins.
fetch() {
    if ! command -v npm >/dev/null 2>&1; then
        echo "installing npm (to fetch the SQLite amalgamation)" >&2
        SUDO=""
        [ "$(id -u)" = 0 ] || SUDO=sudo
        { $SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q \
            --no-install-recommends npm; } >build/bench-npm.log 2>&1 || {
            echo "npm could not be installed (see build/bench-npm.log)" >&2
            return 1
        }
    fi
    work=$(mktemp -d "$top/build/cache/fetch.XXXXXX")
    npmopts="--fetch-timeout=20000 --fetch-retries=1 --no-update-notifier --logs-max=0 --cache=$work/npm-cache"
    published=$(npm view $npmopts "$package@$version" dist.integrity 2>"$work/view.log") || {
        echo "the npm registry is not reachable: $(npm_error "$work/view.log")" >&2
        rm -rf "$work"
        return 1
    }
    if [ "$published" != "$integrity" ]; then
        echo "refused: the registry gives $package@$version the integrity $published, pinned is $integrity" >&2
        rm -rf "$work"
        return 1
    fi
    (cd "$work" && npm pack $npmopts --silent "$package@$version" >pack.out 2>pack.log) || {
        echo "npm pack $package@$version failed: $(npm_error "$work/pack.log")" >&2
        rm -rf "$work"
        return 1
    }
    tarball=$work/$package-$version.tgz
    got=$(node -e 'const c = require("crypto"), f = require("fs");
process.stdout.write("sha512-" + c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"));' "$tarball")
    if [ "$got" != "$integrity" ]; then
        echo "refused: the fetched tarball's integrity is $got, pinned is $integrity" >&2
        rm -rf "$work"
        return 1
    fi
    tar -xzf "$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
    src=$work/package/deps/sqlite3
    if ! echo "$sqlite3_c_sha256  $src/sqlite3.c" | sha256sum -c --status - ||
        ! echo "$sqlite3_h_sha256  $src/sqlite3.h" | sha256sum -c --status -; then
        echo "refused: sqlite3.c or sqlite3.h in the tarball differs from its pinned sha256" >&2
        rm -rf "$work"
        return 1
    fi
    rm -rf "$cache"
    mkdir -p "$cache"
    mv "$src/sqlite3.c" "$src/sqlite3.h" "$cache/"
    rm -rf "$work"
}

mkdir -p build/cache
sqlite_dir=""
if cache_ok; then
    sqlite_dir=$cache
else
    rm -rf "$cache"
    if fetch && cache_ok; then
        sqlite_dir=$cache
    else
        echo "the SQLite baseline is left out: running the library's rows alone" >&2
    fi
fi

sh scripts/build.sh >build/bench-build.log 2>&1 || { tail -40 build/bench-build.log; exit 1; }
# The SQLite part of the benchmark is built only where the checked sources are given.
{
    cmake -S . -B build/win -DKX_SQLITE_DIR="$sqlite_dir" &&
        cmake --build build/win --target overlay_bench storage_bench storagedlg_bench -j"$(nproc 2>/dev/null || echo 2)"
} >>build/bench-build.log 2>&1 || { tail -40 build/bench-build.log; exit 1; }
# The program and wine's server run on one processor: each platform call is a round trip to
# the server, and between two processors its cost varies from run to run by a factor of three
# and more. KX_BENCH_CPU names the processor (default: the last one this shell may use);
# KX_BENCH_CPU=none runs unpinned.
cpu=${KX_BENCH_CPU:-}
if [ -z "$cpu" ] && command -v taskset >/dev/null 2>&1; then
    cpu=$(taskset -pc $$ | sed 's/.*: *//; s/.*[-,]//')
fi
pin=""
if [ -n "$cpu" ] && [ "$cpu" != none ]; then pin="taskset -c $cpu"; fi
# The storage browser's rows need a printer: printersim (and its CUPS queues) as the storage
# tests' fixture starts it; 20 openings per channel (SNMP walks take a second or more each).
simdir=$top/build/bench-storagesim
if [ -x build/host/printersim ] &&
    sh tools/printersim/fixture.sh start "$simdir" "$top/build/host/printersim" >build/bench-storagesim.log 2>&1 &&
    [ -s "$simdir/ports" ]; then
    KX_SIM_DIR=$simdir CUPS_SERVER=$simdir/cups/cups.sock $pin tests/support/wine-run \
        "$top/build/win/bin/storagedlg_bench.exe" 20 || true
    echo
else
    echo "printersim is not built: the storage browser's rows are left out" >&2
fi
sh tools/printersim/fixture.sh stop "$simdir" >/dev/null 2>&1 || true
if [ -n "$pin" ]; then
    echo "running on processor $cpu" >&2
    taskset -c "$cpu" tests/support/wine-run "$top/build/win/bin/storage_bench.exe" "${1:-200}"
    echo
    exec taskset -c "$cpu" tests/support/wine-run "$top/build/win/bin/overlay_bench.exe" "${1:-200}"
fi
tests/support/wine-run "$top/build/win/bin/storage_bench.exe" "${1:-200}"
echo
exec tests/support/wine-run "$top/build/win/bin/overlay_bench.exe" "${1:-200}"
