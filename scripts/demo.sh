#!/usr/bin/env bash
# From a fresh clone to two diagrams: installs what the build needs, builds the default preset,
# makes the demo installation and project (daderud-vis demo), then draws the equipment diagram
# and the block diagrams of process 1 and of step 102 through the whole road the host takes:
# the registry parameters, the launch sequence, Visio (the stand-in), the add-on, the drawing
# saved in the project. Prints where the drawings and their SVG previews are.
#
#   scripts/demo.sh [DIR]     the demo goes to DIR (default: build/demo)
#
# Works without a display (message boxes are answered on the console) and without a session
# bus (a private one is started), and may be run again: the demo is made anew each time (DIR must
# be new, empty or an earlier demo's). It installs only the packages the programs need and builds
# only daderud-vis and what it runs (the component, the Visio stand-in, the add-ons, the layout
# template); scripts/test.sh installs and builds the rest. The Visio stand-in keeps running
# afterwards, as Visio does, and the next action finds it again (with its add-ons path right
# already, so no restart question comes then); `daderud-vis visio stop` ends it.
# JOBS sets the build's parallelism (default: every processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh build

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target daderud-vis

demo=${1:-$root/build/demo}
# The script's own folder, when an older demo made it (without the list of what it made, which
# daderud-vis demo needs to make it anew), is moved aside rather than refused.
if [ -z "${1:-}" ] && [ -d "$demo" ] && [ ! -e "$demo/.daderud-demo" ] &&
    [ -n "$(ls -A "$demo")" ]; then
    aside="$demo.before-$(date +%Y%m%d-%H%M%S)"
    mv "$demo" "$aside"
    echo "$demo was not made by this demo: moved aside to $aside"
fi
vis=$root/build/default/standins/daderud/daderud-vis

echo
echo "=== daderud-vis demo $demo"
"$vis" demo "$demo"
echo
echo "=== daderud-vis equipment --answer yes"
# The demo leaves Visio's add-ons path holding the development folder: the first diagram puts it
# right and asks to restart Visio, which --answer yes accepts.
"$vis" equipment --answer yes
echo
echo "=== daderud-vis block --process 1"
"$vis" block --process 1
echo
echo "=== daderud-vis block --step 102"
"$vis" block --step 102
echo
echo "=== daderud-vis block --process 1 --open"
"$vis" block --process 1 --open
echo
echo "The Visio stand-in (daderud-visio) keeps running, as Visio does, so that the next action"
echo "finds it again: 'daderud-vis visio stop' ends it. The private message bus it is reached on"
echo "(a dbus-daemon, when there is no session bus) keeps running for the next program too."
