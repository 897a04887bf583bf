#!/usr/bin/env bash
# Makes the Wine prefix that every Windows test program starts from a copy of (run_in_wine.sh):
# made once per build (about 8 s and 700 MB), then only copied.
# Usage: make_wine_prefix.sh WINE64 PREFIX
set -euo pipefail
wine=$1
prefix=$2
server=$(dirname "$wine")/wineserver
if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.daderud-complete" ]; then
    exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot --init
"$server" -w
touch "$prefix/.daderud-complete"
