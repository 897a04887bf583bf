#!/usr/bin/env bash
# Runs one Windows test program under wine64 in a Wine prefix of its own, a copy of the one
# make_wine_prefix.sh made, and ends every Wine process of that prefix when the program is done
# (wineserver -k, then -w waits until they are gone), also when the run is stopped (CTest's
# timeout); the copy is removed. The program's exit status is the script's.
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

end_wine() {
    "$server" -k 2>/dev/null
    "$server" -w
    rm -rf "$prefix"
}
trap 'end_wine; exit 143' TERM INT

"$wine" "$@" &
wait $!
status=$?
end_wine
exit $status
