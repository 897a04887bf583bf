#!/usr/bin/env bash
# Builds the libraries the Windows build links as static mingw-w64 libraries from Debian's source
# packages, into build/windows-deps/prefix (include/, lib/): SQLite and libsodium (the
# databases), libzip and pugixml (drawing files; zlib is Debian's libz-mingw-w64-dev, which
# scripts/install-deps.sh installs), FreeType (text metrics), and expat and Graphviz's layout
# library (the add-ons' layouts; bison and flex generate Graphviz's parsers), and Google Benchmark
# (the Windows benchmarks). Each library that is built leaves
# a stamp, prefix/.built/<source package>, holding the version it was built from; a run builds
# the libraries that have no stamp and keeps the others, so a second run costs nothing and a
# prefix made before a library was added to the list gets that library (a prefix from before
# the stamps has none and is built anew).
#
# Source packages need deb-src entries, which the machine's apt configuration may lack: the
# entries are made at run time from the machine's own apt sources (each deb entry as a deb-src
# one), in a private apt configuration under build/windows-deps/apt used by these commands only;
# the machine's configuration is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=$PWD/scripts
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
root=$PWD/build/windows-deps
prefix=$root/prefix
stamps=$prefix/.built
host=x86_64-w64-mingw32
# The source packages, in the order they are built.
libraries=(sqlite3 libsodium libzip pugixml freetype expat graphviz benchmark)
missing=()
for lib in "${libraries[@]}"; do
    [ -f "$stamps/$lib" ] || missing+=("$lib")
done
# Graphviz's vmalloc brings a malloc.c that replaces the C library's malloc, free and the rest for
# the whole program; in a program that also loads the platform's DLL, memory the DLL allocated
# would be freed by another allocator. Its object leaves the layout archive, also in a prefix
# built before it did.
without_allocator() {
    local archive=$prefix/lib/libgraphviz_layout.a
    if [ -f "$archive" ] && $host-ar t "$archive" | grep -qx 'malloc\.c\.obj'; then
        $host-ar d "$archive" malloc.c.obj
        $host-ranlib "$archive"
    fi
}
if [ ${#missing[@]} -eq 0 ]; then
    without_allocator
    exit 0
fi
echo "Building for Windows: ${missing[*]}"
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
mkdir -p src
for lib in "${missing[@]}"; do
    rm -rf src/"$lib"[-_]* "$root/build-$lib"
done
(cd src && apt-get "${apt_opts[@]}" source -q "${missing[@]}" >apt-source.log)
# A package's unpacked source and its Debian version.
source_dir() {
    find "$root/src" -maxdepth 1 -type d -name "$1-*" | head -n 1
}
source_version() {
    sed -n 's/^Version: //p' "$root/src/$1"_*.dsc | head -n 1
}

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# The stamps of an old prefix were one file for all; its libraries are built anew.
rm -f "$prefix/.complete"
mkdir -p "$prefix/include" "$prefix/lib" "$stamps"

# A library with a CMake build (in the folder source_subdir of its source, when that is set):
# configured with the Windows build's own toolchain file (which finds Debian's mingw-w64
# libraries and this prefix), built and installed static.
cmake_build() {
    local lib=$1
    shift
    local build=$root/build-$lib
    cmake -S "$(source_dir "$lib")${source_subdir:-}" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$build.configure.log"
    cmake --build "$build" -j "$jobs" >"$build.make.log"
    cmake --install "$build" >"$build.install.log"
}

# SQLite: the amalgamation is generated on the build machine (it needs tclsh), then compiled for
# Windows with the options the Windows build relies on.
build_sqlite3() {
    local build=$root/build-sqlite3
    mkdir -p "$build"
    (
        cd "$build"
        "$(source_dir sqlite3)/configure" --disable-tcl --disable-readline >configure.log
        make -j "$jobs" sqlite3.c >make.log
        $host-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
            -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -c sqlite3.c -o sqlite3.o
        rm -f "$prefix/lib/libsqlite3.a"
        $host-ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
        cp sqlite3.h sqlite3ext.h "$prefix/include/"
    )
}

# libsodium: its own autotools build, cross-compiled, static only.
build_libsodium() {
    (
        cd "$(source_dir libsodium)"
        if [ ! -x configure ]; then
            ./autogen.sh -s >autogen.log
        fi
        ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
            CC=$host-gcc-posix >configure.log
        make -j "$jobs" >make.log
        make install >install.log
    )
}

# libzip over Debian's mingw-w64 zlib (its static library, so that no zlib DLL travels), with
# deflate only: drawing files need nothing else, and no encryption.
build_libzip() {
    cmake_build libzip -DZLIB_INCLUDE_DIR=/usr/$host/include -DZLIB_LIBRARY=/usr/$host/lib/libz.a \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF \
        -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

# pugixml as Debian builds it (no wchar_t mode, XPath and exceptions on), static.
build_pugixml() {
    cmake_build pugixml -DPUGIXML_BUILD_TESTS=OFF
}

# FreeType over the same zlib (else it carries a copy of its own, which clashes with zlib's in a
# program that links both); none of the other optional libraries (PNG glyphs, HarfBuzz, bzip2,
# brotli) is needed to read advance widths and kerning.
build_freetype() {
    cmake_build freetype -DFT_REQUIRE_ZLIB=TRUE -DZLIB_INCLUDE_DIR=/usr/$host/include \
        -DZLIB_LIBRARY=/usr/$host/lib/libz.a -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
        -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
}

# expat, for the HTML-like labels of Graphviz. Debian's fixes test XML_DTD for 1, as its
# autotools build defines it; the CMake build's configuration header is made to say the same.
build_expat() {
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' \
        "$(source_dir expat)/expat/expat_config.h.cmake"
    source_subdir=/expat cmake_build expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
        -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
}

# Graphviz's layout library: libgvc with cgraph and the dot and neato layouts, static, with no
# plugin loading (ltdl) and nothing else of Graphviz (no renderers, programs or bindings). Its
# CMake build is the one for Windows, made for shared libraries: each library is made static
# here, and the C library's missing POSIX regular expressions come from
# scripts/windows-deps/regex. The libraries that make up a layout are merged into one archive,
# libgraphviz_layout.a; the program names the layout plugins it preloads (gvContextPlugins).
build_graphviz() {
    local src
    src=$(source_dir graphviz)
    local regex=$root/build-regex
    mkdir -p "$regex" "$prefix/include/graphviz-regex"
    cp "$scripts/windows-deps/regex/regex.h" "$prefix/include/graphviz-regex/"
    $host-g++-posix -std=c++17 -O2 -c "$scripts/windows-deps/regex/regex.cpp" -o "$regex/regex.o"
    rm -f "$prefix/lib/libgraphviz_regex.a"
    $host-ar rcs "$prefix/lib/libgraphviz_regex.a" "$regex/regex.o"
    sed -i 's/add_library(\([a-z_]*\) SHARED/add_library(\1 STATIC/' \
        "$src"/lib/*/CMakeLists.txt "$src"/plugin/*/CMakeLists.txt
    # Its sources and headers mark what a DLL exports and imports; in one static program there
    # is nothing to import, so the marks become plain declarations (and its tentative
    # definitions in headers common symbols, as the compilers it was written for made them).
    find "$src/lib" "$src/plugin" -name '*.[ch]' -exec \
        sed -i 's/__declspec(dll\(import\|export\))/extern/g' {} +
    sed -i '/^add_subdirectory(\(windows\|cmd\|tests\))/d; /^enable_testing()/d' \
        "$src/CMakeLists.txt"
    sed -i '/^add_subdirectory(\(core\|gd\|gdiplus\|pango\))/d' "$src/plugin/CMakeLists.txt"
    # Its HTML-like labels are read one token at a time, each token's callback expected before
    # the next is given to expat; Debian's expat defers reparsing a partial token (its fix of
    # CVE-2023-52425), which leaves the lexer reading tokens it was never given, so the
    # deferral is turned off for Graphviz's parser, as later Graphviz releases do.
    if grep -q XML_SetReparseDeferralEnabled "$prefix/include/expat.h"; then
        sed -i 's/^\([[:space:]]*\)XML_SetUserData(state.parser, GD_gvc(env->g));/&\n\1XML_SetReparseDeferralEnabled(state.parser, XML_FALSE);/' \
            "$src/lib/common/htmllex.c"
        grep -q XML_SetReparseDeferralEnabled "$src/lib/common/htmllex.c"
    fi
    # expat is linked static: no DLL of it to install beside libgvc.
    sed -i '/^# Include DLLs with this library on Windows/,$d' "$src/lib/gvc/CMakeLists.txt"
    # Without ltdl its include folder is unused, but the build names it: any folder will do.
    cmake_build graphviz -Denable_ltdl=OFF -Dwith_smyrna=OFF -DLTDL_INCLUDE_DIR="$prefix/include" \
        -DRXSPENCER_INCLUDE_DIR="$prefix/include/graphviz-regex" \
        -DRXSPENCER_LIBRARY="$prefix/lib/libgraphviz_regex.a" \
        -DEXPAT_INCLUDE_DIR="$prefix/include" -DEXPAT_LIBRARY="$prefix/lib/libexpat.a" \
        -DZLIB_INCLUDE_DIR=/usr/$host/include -DZLIB_LIBRARY=/usr/$host/lib/libz.a \
        -DCMAKE_C_FLAGS="-fcommon -I$prefix/include -I$prefix/include/graphviz-regex -DXML_STATIC"
    local archives
    archives=$(find "$root/build-graphviz" -name '*.a' | sort)
    {
        echo "CREATE $prefix/lib/libgraphviz_layout.a"
        for a in $archives; do
            echo "ADDLIB $a"
        done
        echo "SAVE"
        echo "END"
    } | $host-ar -M
    $host-ranlib "$prefix/lib/libgraphviz_layout.a"
    without_allocator
    # The libraries it installed on their own are all in that archive.
    rm -f "$prefix"/lib/lib{cdt,cgraph,gvc,pathplan,xdot,gvplugin_dot_layout,gvplugin_neato_layout}.a
}

# Google Benchmark: its own CMake build, static, without its tests; installed with its CMake
# package (lib/cmake/benchmark), which the Windows build finds. The package's build reads no Git
# tags, so its version is given from the source's name.
build_benchmark() {
    local src
    src=$(source_dir benchmark)
    cmake_build benchmark -DGIT_VERSION="${src##*/benchmark-}" -DBENCHMARK_ENABLE_TESTING=OFF \
        -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF
}

for lib in "${missing[@]}"; do
    echo "Building $lib $(source_version "$lib")"
    "build_${lib}"
    source_version "$lib" >"$stamps/$lib"
done
echo "Windows libraries ready in $prefix"
