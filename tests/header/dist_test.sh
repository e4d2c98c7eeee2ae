#!/bin/sh
# What ships, as a driver author uses it: dist/include/kxform.h compiles warning-free as C89 to
# C17 and C++98 to C++20 with mingw-w64 gcc and with clang, and refuses a 32-bit build; a
# driver's C89 program (driver.c) builds against dist/include and dist/lib with both compilers
# and runs under wine against dist/bin/KXFORM64.DLL; the shipped DLL carries no debug
# information, which stays in the build tree.
#   dist_test.sh DIST WORK BUILD-BIN
set -eu
dist=$1
work=$2
buildbin=$3
here=$(cd "$(dirname "$0")" && pwd)
# dist/ as scripts/build.sh lays it out, from this build tree, so that what is checked is what
# was just built.
cmake --install "$buildbin/.." --prefix "$dist" >/dev/null
[ -f "$dist/include/kxform.h" ] && [ -f "$dist/lib/KXFORM64.lib" ] && [ -f "$dist/bin/KXFORM64.DLL" ] ||
    { echo "no complete dist/ at $dist"; exit 1; }
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

gcc=x86_64-w64-mingw32-gcc
gxx=x86_64-w64-mingw32-g++
warn="-Wall -Wextra -Werror -pedantic"
# clang drives the mingw-w64 linker and finds libgcc where the mingw-w64 gcc keeps it.
clang_link="--ld-path=$(command -v x86_64-w64-mingw32-ld) -L$(dirname "$($gcc -print-libgcc-file-name)")"

# The header alone, in every language standard a driver may use.
printf '#include "kxform.h"\nint check(void) { return KXGetFormListNum(); }\n' >"$work/h.c"
cp "$work/h.c" "$work/h.cpp"
for std in c89 c99 c11 c17; do
    $gcc -std=$std $warn -I"$dist/include" -fsyntax-only "$work/h.c" || fail "gcc -std=$std"
    clang --target=x86_64-w64-windows-gnu -std=$std $warn -I"$dist/include" -fsyntax-only "$work/h.c" ||
        fail "clang -std=$std"
done
for std in c++98 c++11 c++20; do
    $gxx -std=$std $warn -I"$dist/include" -fsyntax-only "$work/h.cpp" || fail "g++ -std=$std"
    clang++ --target=x86_64-w64-windows-gnu -std=$std $warn -I"$dist/include" -fsyntax-only "$work/h.cpp" ||
        fail "clang++ -std=$std"
done

# A 32-bit build is refused with the header's own message.
if clang --target=i686-w64-windows-gnu -I"$dist/include" -fsyntax-only "$work/h.c" >"$work/x86.txt" 2>&1; then
    fail "a 32-bit build of the header was accepted"
elif ! grep -q "KXFORM64.DLL is a 64-bit (x64) library" "$work/x86.txt"; then
    cat "$work/x86.txt"
    fail "a 32-bit build failed without the header's message"
fi

# The driver program, built by both compilers and run beside the shipped DLL.
mkdir -p "$work/bin"
cp "$dist/bin/KXFORM64.DLL" "$work/bin/"
$gcc -std=c89 $warn -I"$dist/include" "$here/driver.c" "$dist/lib/KXFORM64.lib" -o "$work/bin/driver_gcc.exe" ||
    fail "gcc -std=c89 driver.c"
clang --target=x86_64-w64-windows-gnu -std=c89 $warn $clang_link -I"$dist/include" "$here/driver.c" \
    "$dist/lib/KXFORM64.lib" -o "$work/bin/driver_clang.exe" || fail "clang -std=c89 driver.c"
for exe in driver_gcc driver_clang; do
    [ -f "$work/bin/$exe.exe" ] || continue
    echo "== $exe.exe under wine"
    if ! KX_WINE_TEMPLATE="$buildbin/../wine-template" "$here/../support/wine-run" "$work/bin/$exe.exe"; then
        fail "$exe.exe"
    fi
done

# The shipped DLL has no debug sections; its debug information is kept in the build tree.
if x86_64-w64-mingw32-objdump -h "$dist/bin/KXFORM64.DLL" | grep -q '\.debug_'; then
    fail "dist/bin/KXFORM64.DLL carries debug information"
fi
if ! x86_64-w64-mingw32-objdump -h "$buildbin/KXFORM64.DLL.debug" 2>/dev/null | grep -q '\.debug_info'; then
    fail "no debug information kept in $buildbin/KXFORM64.DLL.debug"
fi
[ -e "$dist/bin/KXFORM64.DLL.debug" ] && fail "the debug file was installed into dist/bin"

[ $failed = 0 ] && echo "dist checks passed"
exit $failed
