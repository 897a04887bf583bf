#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the project is not formatted by its .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
report=$(git ls-files -z -- '*.cpp' '*.h' |
    xargs -0 -r -n 16 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run -Werror 2>&1 |
    grep -oE '^[^:]+\.(cpp|h):[0-9]+' | cut -d: -f1 | sort -u || true)
if [ -n "$report" ]; then
    echo "Not formatted (run clang-format -i):"
    echo "$report" | sed 's/^/  /'
    exit 1
fi
