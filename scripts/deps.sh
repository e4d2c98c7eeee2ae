#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need, when any is missing.
set -eu
packages="cmake make g++ clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix wine64 wine
xvfb xauth imagemagick cups cups-client snmpd snmp googletest libgtest-dev libbenchmark-dev chromium
python3 file fonts-wine locales"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing" >&2
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
$SUDO apt-get update -q >/dev/null
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing >/dev/null
