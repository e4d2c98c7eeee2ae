#!/bin/sh
# CTest fixture for the wine tests of the printer communication: "start DIR PRINTERSIM" runs
# printersim on free loopback ports with the state file DIR/state and writes its ports to
# DIR/ports; "stop DIR" ends it. Without a printersim binary the tests skip (no DIR/ports).
set -eu
what=$1
dir=$2
case $what in
start)
    sim=$3
    mkdir -p "$dir"
    rm -f "$dir/ports"
    if [ ! -x "$sim" ]; then
        echo "printersim not built ($sim): the printer tests will skip"
        exit 0
    fi
    : > "$dir/state"
    "$sim" --state "$dir/state" > "$dir/ports.tmp" 2> "$dir/printersim.log" &
    echo $! > "$dir/pid"
    for i in $(seq 100); do
        if [ -s "$dir/ports.tmp" ]; then mv "$dir/ports.tmp" "$dir/ports"; exit 0; fi
        sleep 0.05
    done
    echo "printersim did not start"; exit 1 ;;
stop)
    if [ -f "$dir/pid" ]; then kill "$(cat "$dir/pid")" 2>/dev/null || true; rm -f "$dir/pid"; fi ;;
esac
