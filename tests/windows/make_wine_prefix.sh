#!/usr/bin/env bash
# Makes the Wine prefix that every Windows test program starts from a copy of (run_in_wine.sh):
# made once per build (about 8 s and 700 MB), then only copied.
# Usage: make_wine_prefix.sh WINE64 PREFIX
set -euo pipefail
wine=$1
prefix=$2
server=$(dirname "$wine")/wineserver
marker=$prefix/.daderud-complete-2
if [ -f "$prefix/system.reg" ] && [ -f "$marker" ]; then
    exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot --init
# A program that crashes ends at once with the exception's code as its exit status, instead of
# waiting behind the debugger's crash dialog (under an X server of the test's) until the test's
# timeout: no debugger is started for it.
"$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
    /t REG_SZ /d '' /f >/dev/null
"$server" -w
touch "$marker"
