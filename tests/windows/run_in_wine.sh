#!/usr/bin/env bash
# Runs one Windows test program under wine64 in a Wine prefix of its own, a copy of the one
# make_wine_prefix.sh made, and ends every Wine process of that prefix when the program is done
# (wineserver -k, then -w waits until they are gone), also when the run is stopped (CTest's
# timeout); the copy is removed. The program's exit status is the script's. With
# DADERUD_WINE_X11=1 the program gets an X server of its own (Xvfb, on a display it chooses
# itself), for user32's windows, which is ended with it.
# Usage: run_in_wine.sh WINE64 TEMPLATE_PREFIX WORK_FOLDER PROGRAM [ARGUMENT...]
set -uo pipefail
wine=$1
template=$2
work=$3
shift 3
server=$(dirname "$wine")/wineserver
program=$1
prefix=$work/$(basename "$program" .exe).prefix
rm -rf "$prefix"
mkdir -p "$work"
cp -a "$template" "$prefix" || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

xvfb=
end_wine() {
    "$server" -k 2>/dev/null
    "$server" -w
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$prefix" "$prefix.display"
}
trap 'end_wine; exit 143' TERM INT

if [ "${DADERUD_WINE_X11:-}" = 1 ]; then
    # Xvfb writes its display number when it is ready to take connections.
    mkfifo "$prefix.display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$prefix.display" 2>/dev/null &
    xvfb=$!
    if ! read -r display <"$prefix.display"; then
        echo "run_in_wine.sh: Xvfb did not start" >&2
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
