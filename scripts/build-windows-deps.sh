#!/usr/bin/env bash
# Builds the libraries the Windows build links, SQLite and libsodium, and Google Benchmark for the
# Windows benchmarks, as static mingw-w64 libraries from Debian's source packages, into
# build/windows-deps/prefix (include/, lib/). Each part that is already complete (its stamp in
# the prefix) is kept, so a second run costs nothing.
#
# Source packages need deb-src entries, which the machine's apt configuration may lack: the
# entries are made at run time from the machine's own apt sources (each deb entry as a deb-src
# one), in a private apt configuration under build/windows-deps/apt used by these commands only;
# the machine's configuration is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build/windows-deps
prefix=$root/prefix
stamp=$prefix/.complete
benchmark_stamp=$prefix/.benchmark-complete
host=x86_64-w64-mingw32
if [ -f "$stamp" ] && [ -f "$benchmark_stamp" ]; then
    exit 0
fi
mkdir -p "$root"
cd "$root"

# The private apt configuration: deb-src twins of the machine's deb entries, in both the
# one-line and the deb822 forms.
apt_dir=$root/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/etc/sources.list"
else
    : >"$apt_dir/etc/sources.list"
fi
for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/etc/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/etc/sources.list.d/$(basename "$f")"
done
apt_opts=(
    -o "Dir::Etc::sourcelist=$apt_dir/etc/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/etc/sources.list.d"
    -o "Dir::State::lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1"
)
# As root, apt would hand the downloads to its sandbox user, who may not enter this folder.
if [ "$(id -u)" -eq 0 ]; then
    apt_opts+=(-o "APT::Sandbox::User=root")
fi
# A source of the machine's that publishes no source packages fails its part of the update; the
# packages needed here come from the others, and apt-get source says so when they do not.
apt-get "${apt_opts[@]}" update -q || echo "Some source indexes could not be fetched; going on."

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# SQLite and libsodium (a new prefix: the parts below are built again into it).
if [ ! -f "$stamp" ]; then
    rm -rf src
    mkdir -p src
    (cd src && apt-get "${apt_opts[@]}" source -q sqlite3 libsodium)

    rm -rf "$prefix"
    mkdir -p "$prefix/include" "$prefix/lib"

    # SQLite: the amalgamation is generated on the build machine (it needs tclsh), then compiled for
    # Windows with the options the Windows build relies on.
    sqlite_src=$(find "$root/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
    mkdir -p "$root/sqlite-build"
    (
        cd "$root/sqlite-build"
        "$sqlite_src/configure" --disable-tcl --disable-readline >configure.log
        make -j "$jobs" sqlite3.c >make.log
        $host-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
            -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -c sqlite3.c -o sqlite3.o
        $host-ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
        cp sqlite3.h sqlite3ext.h "$prefix/include/"
    )

    # libsodium: its own autotools build, cross-compiled, static only.
    sodium_src=$(find "$root/src" -maxdepth 1 -type d -name 'libsodium-*' | head -n 1)
    (
        cd "$sodium_src"
        if [ ! -x configure ]; then
            ./autogen.sh -s >autogen.log
        fi
        ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
            CC=$host-gcc-posix >configure.log
        make -j "$jobs" >make.log
        make install >install.log
    )
    touch "$stamp"
fi

# Google Benchmark: its own CMake build with the Windows build's toolchain, static, without its
# tests; installed with its CMake package (lib/cmake/benchmark), which the Windows build finds.
if [ ! -f "$benchmark_stamp" ]; then
    rm -rf bench-src benchmark-build
    mkdir -p bench-src
    (cd bench-src && apt-get "${apt_opts[@]}" source -q benchmark)
    benchmark_src=$(find "$root/bench-src" -maxdepth 1 -type d -name 'benchmark-*' | head -n 1)
    # The version, which the package's build gives from its name (it reads no Git tags).
    benchmark_version=${benchmark_src##*/benchmark-}
    cmake -S "$benchmark_src" -B "$root/benchmark-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/../../cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DGIT_VERSION="$benchmark_version" \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF >"$root/benchmark-configure.log"
    cmake --build "$root/benchmark-build" -j "$jobs" >"$root/benchmark-make.log"
    cmake --install "$root/benchmark-build" >"$root/benchmark-install.log"
    touch "$benchmark_stamp"
fi
echo "Windows libraries ready in $prefix"
