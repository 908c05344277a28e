#!/usr/bin/env bash
# Builds one benchmark in Release and runs it.
#
#   bench/run_bench.sh NAME [BUILD_DIR] [extra Google Benchmark options...]
#
# NAME is one of:
#   decode  the 1,000,000-record table loaded into the record window, plain and encrypted
#   export  the same table converted to CSV and SQL through the batch dispatcher
#   filter  a 1,000,000-row filter of three comparisons joined by AND and OR
#
# BUILD_DIR defaults to build-bench in the repository; it is configured when it has no
# CMakeCache.txt yet. The benchmark tables are written into a temporary folder under
# $TMPDIR and removed at the end. Results also go to BUILD_DIR/NAME_bench.json.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  sed -n '2,13p' "${BASH_SOURCE[0]}" >&2
  exit 2
fi
name=$1
shift
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build-bench}
shift $(($# > 0 ? 1 : 0))
jobs=${TESSALY_BUILD_JOBS:-2}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSALY_BENCH=ON -DTESSALY_TESTS=ON -DTESSALY_GUI=OFF
fi
cmake --build "$build" --target "${name}_bench" -j "$jobs"

"$build/bench/${name}_bench" --benchmark_counters_tabular=true \
  --benchmark_out="$build/${name}_bench.json" --benchmark_out_format=json "$@"
