#!/usr/bin/env bash
# Formats every C++ source of the project with clang-format and the style in .clang-format.
#   scripts/format.sh          reformat in place
#   scripts/format.sh --check  list the files that are not formatted; exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${1:-}" = "--check" ]; then
  unformatted=0
  for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
      echo "$f"
      unformatted=1
    fi
  done
  exit "$unformatted"
fi
clang-format -i "${files[@]}"
