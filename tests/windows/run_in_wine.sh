#!/usr/bin/env bash
# Runs one Windows test program under wine64 in a Wine prefix of its own, a copy of the one
# make_wine_prefix.sh made, and ends every Wine process of that prefix when the program is done
# (wineserver -k, then -w waits until they are gone), also when the run is stopped (CTest's
# timeout); the copy is removed. The program's exit status is the script's. With --xvfb XVFB
# first, the program's windows go to an X server of its own (Wine's top-level windows need one),
# started with -displayfd so that the start waits on the display number it writes (bounded),
# and ended after Wine.
# Usage: run_in_wine.sh [--xvfb XVFB] WINE64 TEMPLATE_PREFIX WORK_FOLDER PROGRAM [ARGUMENT...]
set -uo pipefail
xvfb=""
if [ "${1:-}" = "--xvfb" ]; then
    xvfb=$2
    shift 2
fi
wine=$1
template=$2
work=$3
shift 3
server=$(dirname "$wine")/wineserver
program=$1
mkdir -p "$work"
# Wine takes only an absolute prefix.
work=$(cd "$work" && pwd)
prefix=$work/$(basename "$program" .exe).prefix
rm -rf "$prefix"
cp -a "$template" "$prefix" || exit 1
# Wine's own messages are off unless DADERUD_WINEDEBUG asks for some (WINEDEBUG's form, e.g.
# "err+ole,warn+rpc,+pid" to see why an activation failed).
export WINEPREFIX=$prefix WINEDEBUG=${DADERUD_WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=""
end_wine() {
    "$server" -k 2>/dev/null
    "$server" -w
    rm -rf "$prefix"
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap 'end_wine; exit 143' TERM INT

if [ -n "$xvfb" ]; then
    numbers=$(mktemp -u "$work/xvfb.XXXXXX")
    mkfifo "$numbers" || exit 1
    "$xvfb" -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$numbers" >/dev/null 2>&1 &
    xvfb_pid=$!
    display=""
    read -r -t 30 display <"$numbers"
    rm -f "$numbers"
    if [ -z "$display" ]; then
        echo "run_in_wine.sh: the X server did not start" >&2
        end_wine
        exit 1
    fi
    export DISPLAY=:$display
else
    unset DISPLAY
fi

"$wine" "$@" &
wait $!
status=$?
end_wine
exit $status
