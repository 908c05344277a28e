#!/usr/bin/env bash
# Builds export_bench in Release and runs it: the 1,000,000-record table converted to
# CSV and SQL through the batch dispatcher, with export time and memory counters.
#
#   bench/run_export_bench.sh [BUILD_DIR] [extra Google Benchmark options...]
#
# BUILD_DIR defaults to build-bench in the repository; it is configured when it has no
# CMakeCache.txt yet. The table is written into a temporary folder under $TMPDIR (about
# 190 MB, plus the output files) and removed at the end. Results also go to BUILD_DIR/export_bench.json.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build-bench}
shift $(($# > 0 ? 1 : 0))
jobs=${TESSALY_BUILD_JOBS:-2}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSALY_BENCH=ON -DTESSALY_TESTS=ON -DTESSALY_GUI=OFF
fi
cmake --build "$build" --target export_bench -j "$jobs"

"$build/bench/export_bench" --benchmark_counters_tabular=true \
  --benchmark_out="$build/export_bench.json" --benchmark_out_format=json "$@"
