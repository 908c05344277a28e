#!/usr/bin/env bash
# Builds decode_bench in Release and runs it: a 1,000,000-record table loaded into the
# record window, plain and encrypted, with load time, throughput and memory counters.
#
#   bench/run_decode_bench.sh [BUILD_DIR] [extra Google Benchmark options...]
#
# BUILD_DIR defaults to build-bench in the repository; it is configured when it has no
# CMakeCache.txt yet. The tables are written into a temporary folder under $TMPDIR (about
# 400 MB for both) and removed at the end. Results also go to BUILD_DIR/decode_bench.json.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build-bench}
shift $(($# > 0 ? 1 : 0))
jobs=${TESSALY_BUILD_JOBS:-2}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSALY_BENCH=ON -DTESSALY_TESTS=ON -DTESSALY_GUI=OFF
fi
cmake --build "$build" --target decode_bench -j "$jobs"

"$build/bench/decode_bench" --benchmark_counters_tabular=true \
  --benchmark_out="$build/decode_bench.json" --benchmark_out_format=json "$@"
