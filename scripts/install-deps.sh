#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# One group a line, so that each part of the build names its own packages.
packages=(
    build-essential cmake ninja-build pkg-config clang-format  # the build
    libgtest-dev libgmock-dev googletest libbenchmark-dev        # tests and benchmarks
    libsqlite3-dev libsodium-dev                                 # the databases
    libcli11-dev                                                 # daderud-vis
    libsystemd-dev dbus-daemon                                   # COM between processes
    libzip-dev libpugixml-dev                                    # drawing files
    # Other programs that must read our drawings: libvisio's vsd2xhtml and LibreOffice Draw.
    libvisio-tools libreoffice-draw-nogui
    # Wine: the registry tests run Wine's regedit on the registry files, and the executable-type
    # test runs a small Windows probe (made with clang and lld) under Wine. Each test skips,
    # saying so, where these are missing.
    wine64 clang lld llvm
    # clang-14 builds the fuzz targets; libclang-rt-14-dev holds libFuzzer and the sanitizer
    # runtimes, which clang-14 only recommends.
    clang-14 libclang-rt-14-dev
    # Real windows: wxWidgets over GTK (with GTK's own headers, used for the dialog style) and,
    # for their tests, an X server of their own, the XTEST headers that play the user, and one
    # fixed font family.
    libwxgtk3.2-dev libgtk-3-dev libxtst-dev xvfb xauth fonts-dejavu-core
    # Top-level windows on an X display (the X C binding) and, for their tests, a small window
    # manager that maximises and activates windows as EWMH asks, and the XTEST binding with which
    # a scripted user types into other processes' windows.
    libxcb1-dev openbox libxcb-xtest0-dev
    # The Visio stand-in draws the page its window shows with cairo.
    libcairo2-dev
    # Texts measured with the metrics of the fonts a drawing names: FreeType reads the fonts,
    # fontconfig finds them; Carlito has Calibri's metrics, Liberation Sans Arial's.
    libfreetype-dev libfontconfig-dev fonts-crosextra-carlito fonts-liberation2
    # The equipment add-on lays its pages out with Graphviz's library (dot, neato).
    libgraphviz-dev
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
