#!/bin/sh
# The folders of src/ are layers, top to bottom; a file may include its own folder and the
# folders below it, never one above. Prints every include that points up; exit status 1 when
# there is one.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/src"
layers="dialogs overlay storage formdb printercomm driver frame"
rank() {
    i=0
    for l in $layers; do
        [ "$l" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo -1
}
status=0
for d in */; do
    d=${d%/}
    r=$(rank "$d")
    if [ "$r" -lt 0 ]; then
        echo "src/$d: a folder that is no layer (add it to scripts/layers.sh)"
        status=1
        continue
    fi
    for target in $(grep -ho '#include "[a-z]*/' "$d"/* | sed 's/#include "//; s|/$||' | sort -u); do
        t=$(rank "$target")
        if [ "$t" -lt 0 ] || [ "$t" -lt "$r" ]; then
            grep -Hn "#include \"$target/" "$d"/* | sed "s|^|src/|; s|\$|   <- $d includes $target, above it|"
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "layers: no include points up ($layers)"
# The tests and tools see src/ and tests/ as include roots: an include that starts with a
# layer's folder must name a library header, so that a test's own helper (kept under
# tests/support/) never passes for one.
cd "$top"
for f in $(find tests tools -name '*.cpp' -o -name '*.h' -o -name '*.c'); do
    for inc in $(grep -ho '#include "[a-z]*/[^"]*"' "$f" | sed 's/#include "//; s/"$//'); do
        [ "$(rank "${inc%%/*}")" -lt 0 ] && continue
        if [ ! -f "src/$inc" ]; then
            echo "$f: includes $inc, which is no library header (test helpers go to tests/support/)"
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "layers: every layer include of the tests and tools is a library header"
exit $status
