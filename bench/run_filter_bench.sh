#!/usr/bin/env bash
# Builds filter_bench in Release and runs it: a 1,000,000-row filter with three
# comparisons joined by AND and OR, over plain columns and over a loaded table.
#
#   bench/run_filter_bench.sh [BUILD_DIR] [extra Google Benchmark options...]
#
# BUILD_DIR defaults to build-filter-bench in the repository; it is configured when it has
# no CMakeCache.txt yet. The table (about 60 MB) is written into a temporary folder under
# $TMPDIR and removed at the end. Results also go to BUILD_DIR/filter_bench.json.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build-filter-bench}
shift $(($# > 0 ? 1 : 0))
jobs=${TESSALY_BUILD_JOBS:-2}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSALY_BENCH=ON -DTESSALY_TESTS=ON -DTESSALY_GUI=OFF
fi
cmake --build "$build" --target filter_bench -j "$jobs"

"$build/bench/filter_bench" --benchmark_counters_tabular=true \
  --benchmark_out="$build/filter_bench.json" --benchmark_out_format=json "$@"
