#!/bin/sh
# Pictures of the Form Settings and Edit Form dialogs and their children, as a person sees
# them, at 96 and at 144 dpi (wine's LogPixels): the dialog tests prepare each database
# (forms, overlay rows of several settings, paper sources), open the real dialogs under an Xvfb
# server and take their pictures. PNG files land in build/pictures/<dpi>/.
#   sh scripts/dialog-pictures.sh [dpi...]     default: 96 144
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
[ -x build/win/bin/dialogs_wintest.exe ] || sh scripts/build.sh
command -v convert >/dev/null || { echo "dialog-pictures: imagemagick's convert is needed" >&2; exit 1; }
WINE=/usr/lib/wine/wine64
bin=$top/build/win/bin
status=0
for dpi in ${*:-96 144}; do
    out=$top/build/pictures/$dpi
    rm -rf "$out" && mkdir -p "$out/bmp"
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/kxpictures.XXXXXX")
    rmdir "$prefix"
    # A prefix of its own, made from the tests' template, with the display's dots per inch.
    KX_WINE_PREFIX=$prefix sh tests/support/wine-run "$bin/dialogs_wintest.exe" --gtest_list_tests >/dev/null 2>&1
    hex=$(printf '0x%x' "$dpi")
    WINEPREFIX=$prefix WINEDEBUG=-all $WINE reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$hex" /f >/dev/null 2>&1
    WINEPREFIX=$prefix WINEDEBUG=-all $WINE reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d "$hex" /f >/dev/null 2>&1
    # Its server (and the desktop process it started without a display) ends before the run.
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
    KX_WINE_PREFIX=$prefix KX_WINE_X11=1 KX_BIN_DIR=$bin KX_SCREENSHOT_DIR="Z:$out/bmp" \
        sh tests/support/wine-run "$bin/dialogs_wintest.exe" --gtest_filter='FormSettings.*:EditForm.*' \
        >"$out/run.log" 2>&1 || { status=1; echo "dialog-pictures: the run at $dpi dpi failed (see $out/run.log)" >&2; }
    rm -rf "$prefix"
    for f in "$out"/bmp/*.bmp; do
        [ -f "$f" ] || continue
        name=$(basename "$f" .bmp)
        convert "$f" "$out/$name.png"
    done
    rm -rf "$out/bmp"
    echo "$dpi dpi: $(ls "$out"/*.png 2>/dev/null | wc -l) pictures in $out"
done
exit $status
