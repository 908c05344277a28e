#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window with the sample table open, drawn on Qt's
# offscreen platform (no display needed).
#   scripts/screenshot.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target window_screenshot
QT_QPA_PLATFORM=offscreen "$build/tests/gui/window_screenshot" samples/sample.dat docs/screenshot.png 2
echo "wrote docs/screenshot.png"
