#!/bin/sh
# The web preview in a real browser: the address the library opened (left by the wine test in
# DIR/preview-url) loaded in headless Chromium from printersim's web pages. The page the
# browser built must name the form and its storage number; a picture of it is kept as
# SHOTS/preview.png. Exits 77 (skipped) without Chromium or without the address.
#   sh browser.sh DIR SHOTS
set -eu
dir=$1
shots=$2
browser=$(command -v chromium || true)
[ -n "$browser" ] || { echo "no chromium: skipped"; exit 77; }
[ -s "$dir/preview-url" ] || { echo "no preview address (printersim serves no web pages): skipped"; exit 77; }
url=$(cat "$dir/preview-url")
host=${url#http://}
host=${host%%/*}
printf 'address %s\nform 12 1 7 a b&c#%%+\nform 3 1 7 a\n' "$host" >"$dir/state"
opts="--headless=new --no-sandbox --disable-gpu --user-data-dir=$dir/chromium"
dom=$(timeout 60 "$browser" $opts --dump-dom "$url" 2>/dev/null)
status=0
for want in '<span id="name">a b&amp;c#%+</span>' '<td id="number">12</td>' '<svg id="thumbnail"'; do
    case $dom in
    *"$want"*) ;;
    *) echo "the page lacks $want"; status=1 ;;
    esac
done
mkdir -p "$shots"
timeout 60 "$browser" $opts --screenshot="$shots/preview.png" --window-size=640,480 "$url" >/dev/null 2>&1 || {
    echo "no picture of the page"
    status=1
}
[ $status = 0 ] && echo "the browser shows the form: $url"
exit $status
