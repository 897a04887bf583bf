#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
#
#   scripts/install-deps.sh build   what building the programs and running the demo needs
#                                   (scripts/demo.sh)
#   scripts/install-deps.sh         that and what the tests, the benchmarks, the fuzz targets,
#                                   real windows and the packaging need (scripts/test.sh)
set -euo pipefail
# One group a line, so that each part of the build names its own packages.
build_packages=(
    build-essential cmake ninja-build pkg-config                 # the build
    libsqlite3-dev libsodium-dev                                 # the databases
    libcli11-dev                                                 # daderud-vis
    libsystemd-dev dbus-daemon                                   # COM between processes
    libzip-dev libpugixml-dev                                    # drawing files
    libcairo2-dev                                                # the Visio stand-in's page picture
    # Texts measured with the metrics of the fonts a drawing names: FreeType reads the fonts,
    # fontconfig finds them; Carlito has Calibri's metrics, Liberation Sans Arial's.
    libfreetype-dev libfontconfig-dev fonts-crosextra-carlito fonts-liberation2
    # The equipment add-on lays its pages out with Graphviz's library (dot, neato).
    libgraphviz-dev
)
other_packages=(
    clang-format                                                 # CTest checks formatting
    python3 python3-dbus                                         # the automation example's test
    libgtest-dev libgmock-dev googletest libbenchmark-dev        # tests and benchmarks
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
    # Packaging: manual pages from the programs' --help, the Debian package's dependencies
    # (dpkg-shlibdeps) and its test (dpkg-deb), and bash for the completion's test.
    help2man dpkg-dev bash
    # The Windows build: mingw-w64 (its POSIX-threads compilers) with its zlib, Wine to run its
    # tests, and what building the other libraries for Windows from their source packages takes
    # (dpkg-source, tclsh for SQLite's amalgamation, the autotools for libsodium, bison and flex
    # for Graphviz's parsers, git and perl, which Graphviz's CMake build asks for;
    # scripts/build-windows-deps.sh).
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
    tcl autoconf automake libtool bison flex git perl
)
packages=("${build_packages[@]}")
mode=${1:-all}
case "$mode" in
    build) ;;
    all) packages+=("${other_packages[@]}") ;;
    *) echo "usage: scripts/install-deps.sh [build]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ "$mode" = all ]; then
    # The libraries of the Windows build, from Debian's source packages, once (build/windows-deps).
    "$(dirname "$0")/build-windows-deps.sh"
fi
