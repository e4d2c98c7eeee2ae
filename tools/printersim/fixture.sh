#!/bin/sh
# CTest fixture for the wine tests of the printer communication: "start DIR PRINTERSIM [HTTP]" runs
# printersim on free loopback ports with the state file DIR/state and writes its ports to
# DIR/ports; "stop DIR" ends it. Without a printersim binary the tests skip (no DIR/ports).
# When cupsd is installed, a private one runs beside it (socket DIR/cups/cups.sock) with two
# raw queues, KXNetwork and KXLocal, whose device is printersim's raw job port, so that wine's
# spooler knows these printers and the jobs printed to them reach the simulator; the tests
# skip their spooler cases when it is not there. printersim's journal of jobs is DIR/jobs.
# With HTTP (a loopback address, optionally with :PORT) printersim also serves the printer's
# web pages there.
set -eu
what=$1
dir=$2
case $what in
start)
    sim=$3
    http=${4:-}
    mkdir -p "$dir"
    rm -f "$dir/ports"
    if [ ! -x "$sim" ]; then
        echo "printersim not built ($sim): the printer tests will skip"
        exit 0
    fi
    : > "$dir/state"
    rm -f "$dir"/jobs "$dir"/jobs.* "$dir"/preview-url
    "$sim" --state "$dir/state" --requests "$dir/requests" --journal "$dir/jobs" ${http:+--http "$http"} > "$dir/ports.tmp" 2> "$dir/printersim.log" &
    echo $! > "$dir/pid"
    started=""
    for i in $(seq 100); do
        if [ -s "$dir/ports.tmp" ]; then started=1; break; fi
        sleep 0.05
    done
    [ -n "$started" ] || { echo "printersim did not start"; exit 1; }
    jobport=$(sed -n 's/.* job \([0-9]*\).*/\1/p' "$dir/ports.tmp")
    if [ -x /usr/sbin/cupsd ]; then
        c=$dir/cups
        rm -rf "$c"
        mkdir -p "$c/spool" "$c/cache" "$c/state" "$c/log" "$c/tmp"
        printf 'Listen %s/cups.sock\nLogLevel warn\nBrowsing Off\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n' "$c" > "$c/cupsd.conf"
        printf 'ServerRoot %s\nRequestRoot %s/spool\nCacheDir %s/cache\nStateDir %s/state\nTempDir %s/tmp\nErrorLog %s/log/error_log\nAccessLog %s/log/access_log\nPageLog %s/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n' \
            "$c" "$c" "$c" "$c" "$c" "$c" "$c" "$c" > "$c/cups-files.conf"
        /usr/sbin/cupsd -f -c "$c/cupsd.conf" -s "$c/cups-files.conf" > "$c/cupsd.out" 2>&1 &
        echo $! > "$dir/cupsd.pid"
        for i in $(seq 100); do
            [ -S "$c/cups.sock" ] && break
            sleep 0.05
        done
        for q in KXNetwork KXLocal; do
            lpadmin -h "$c/cups.sock" -p $q -E -v "socket://127.0.0.1:$jobport" -m raw > /dev/null 2>&1 || echo "no queue $q"
        done
    fi
    mv "$dir/ports.tmp" "$dir/ports" ;;
stop)
    for p in pid cupsd.pid; do
        if [ -f "$dir/$p" ]; then kill "$(cat "$dir/$p")" 2>/dev/null || true; rm -f "$dir/$p"; fi
    done ;;
esac
