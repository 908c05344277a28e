#!/usr/bin/env bash
# Installs what is missing, builds, and opens the bundled sample table: in the window when
# a display is available, otherwise converted headless to CSV and JSON beside a copy of it
# in build/sample-output/ (the output files' first lines are printed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/tessaly samples/sample.dat
fi
echo "No display: converting the sample table headless." >&2
out=build/sample-output
mkdir -p "$out"
for format in csv json; do
  build/tessaly samples/sample.dat --export "$format" --output "$out/sample.$format" --no-ini
  echo "== $out/sample.$format"
  head -n 5 "$out/sample.$format"
done
