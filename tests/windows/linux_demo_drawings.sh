#!/usr/bin/env bash
# Draws the demo's diagrams with the Linux build, for the Windows tests to hold the drawings of
# daderud-vis.exe to: makes the demo in OUT/demo with the Linux build's daderud-vis, on a message
# bus, registry folder, configuration and runtime folder of its own, runs the equipment diagram
# (answering Yes to Visio's restart), the block diagrams of process 1 and step 101, quits the
# Visio stand-in, and copies the three drawings into OUT. Every process it started has ended
# when it returns (dbus-run-session ends the bus after the stand-in has quit).
# Usage: linux_demo_drawings.sh LINUX_DADERUD_VIS OUT
set -euo pipefail
vis=$1
out=$2
if [ ! -x "$vis" ]; then
    echo "linux_demo_drawings.sh: the Linux build's daderud-vis is not at $vis: build the" \
        "default preset first (scripts/test.sh does), or set DADERUD_LINUX_VIS" >&2
    exit 1
fi
rm -rf "$out"
mkdir -p "$out/registry" "$out/config" "$out/runtime"
chmod 700 "$out/runtime"
export DADERUD_REGISTRY_DIR=$out/registry XDG_CONFIG_HOME=$out/config XDG_RUNTIME_DIR=$out/runtime
export DADERUD_UI=console DADERUD_COM_SERVER_LOG=$out/servers.log DADERUD_DAO_PWHASH_LIMITS=min
unset DISPLAY WAYLAND_DISPLAY DADERUD_ANSWER DADERUD_PROJECTS_DB_PASSWORD DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- bash -euo pipefail -c '
    vis=$1 out=$2
    "$vis" demo "$out/demo" >"$out/actions.log"
    "$vis" equipment --answer yes >>"$out/actions.log" 2>&1
    "$vis" block --process 1 >>"$out/actions.log" 2>&1
    "$vis" block --step 101 >>"$out/actions.log" 2>&1
    "$vis" visio stop >>"$out/actions.log" 2>&1
' linux_demo_drawings "$vis" "$out" || {
    cat "$out/actions.log" >&2
    exit 1
}
cp "$out/demo/project/work/Riverside_Equipment_Diagram.vsd" \
    "$out/demo/project/Process_1_Block_Diagram.vsd" \
    "$out/demo/project/Step_101_Block_Diagram.vsd" "$out/"
