#!/usr/bin/env bash
# Installs what is missing, builds, and opens the bundled sample table: in the window when
# a display is available, otherwise printed headless (its information and structure).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/tessaly samples/sample.dat
else
  echo "No display: printing the sample table headless." >&2
  exec build/tessaly --info samples/sample.dat
fi
