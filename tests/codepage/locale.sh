#!/bin/sh
# Makes the ja_JP.UTF-8 locale that the code page test runs wine under (wine then gives the
# process the ANSI code page 932) into the directory given, once. Needs the "locales" package
# for the locale's sources (scripts/deps.sh installs it).
set -u
dir=$1
[ -f "$dir/ja_JP.UTF-8/LC_CTYPE" ] && exit 0
mkdir -p "$dir"
if ! localedef -i ja_JP -f UTF-8 "$dir/ja_JP.UTF-8" >"$dir/localedef.log" 2>&1 ||
    [ ! -f "$dir/ja_JP.UTF-8/LC_CTYPE" ]; then
    echo "code page test: the ja_JP.UTF-8 locale could not be made in $dir, so the ANSI code" >&2
    echo "page 932 cannot be set for wine (is the locales package installed?):" >&2
    cat "$dir/localedef.log" >&2
    exit 1
fi
