#!/bin/bash
# Checks that the C++ sources follow the committed .clang-format: names each
# file that does not and shows the first differences. `cmake --build build
# --target format` rewrites the same files in place.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
mapfile -d '' files < <(find src tools tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) \
    -print0 | sort -z)
echo "$("$clang_format" --version): ${#files[@]} files"
if report=$("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1); then
    echo "All formatted."
    exit 0
fi
unformatted=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u)
head -n 40 <<<"$report" || true
echo "Not formatted ($(wc -l <<<"$unformatted") files):"
sed 's/^/  /' <<<"$unformatted"
echo "Run \`cmake --build build --target format\` and commit the result." >&2
exit 1
