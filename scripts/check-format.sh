#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the project is not formatted by its .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r -d '' f; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files -z -- '*.cpp' '*.h' 2>/dev/null || find platform src standins tests bench db -name '*.cpp' -print0 -o -name '*.h' -print0)
if [ ${#bad[@]} -gt 0 ]; then
    printf 'Not formatted (run clang-format -i):\n'
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
