#!/usr/bin/env bash
# Writes every batch export of every shared fixture table into one folder, so that two
# builds can be compared byte for byte (diff -r) before and after a change that must not
# alter any output.
#   scripts/snapshot-exports.sh TESSALY_BINARY OUTPUT_DIR [FIXTURES_DIR]
set -euo pipefail
binary="$(realpath "$1")"
out="$2"
fixtures="$(realpath "${3:-$(dirname "$0")/../../shared/fixtures}")"
mkdir -p "$out"
out="$(realpath "$out")"
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$config/none" HOME="$config" LC_ALL=C.UTF-8 TZ=UTC

tables=()
for t in "$fixtures"/*.dat "$fixtures"/random/*.dat; do [ -e "$t" ] && tables+=("$t"); done

password_of() {
  local json="${1%.dat}.expected.json"
  [ -f "$json" ] && sed -n 's/.*"password": *"\([^"]*\)".*/\1/p' "$json" | head -1
}

for dialect in 0 1 2 3 4 5 6 7; do
  mkdir -p "$config/Korvath/tessaly"
  printf '[Export]\nSQLFormat=%s\n' "$dialect" > "$config/Korvath/tessaly/tessaly.ini"
  formats=(sql msql)
  [ "$dialect" = 0 ] && formats=(csv txt htm xml json sql msql)
  for t in "${tables[@]}"; do
    name="$(basename "${t%.dat}")"
    pass="$(password_of "$t")"
    for f in "${formats[@]}"; do
      for source in data structure general; do
        target="$out/$name.$source.d$dialect.$f"
        args=("$t" --export="$f" --output="$target" --source="$source" --no-ini)
        [ -n "$pass" ] && args+=(--password="$pass")
        if ! "$binary" "${args[@]}" > "$target.stdout" 2> "$target.stderr"; then
          echo "exit 1" >> "$target.stderr"
        fi
      done
    done
  done
done
# The load time is measured, not read: mask it so that two runs compare equal.
find "$out" -name '*.general.*' -exec sed -i -E 's/[0-9]+ msec */# msec/' {} +
echo "snapshot of ${#tables[@]} tables in $out"
