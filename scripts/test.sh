#!/usr/bin/env bash
# Sets up a fresh machine, then configures, builds and runs every test in the default build, in
# the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) and in the Release build
# (-O3, where the benchmarks are measured), so that each of them stays warning-free and passing;
# then builds the libFuzzer targets with clang and runs each over its seed corpus and a fixed
# number of new inputs; then cross-builds the Windows DLL with mingw-w64 and runs its tests under
# wine64 (the windows preset). JOBS sets the parallelism (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
for preset in default sanitize release fuzz windows; do
    echo "=== $preset: configure, build, test ==="
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
