#!/usr/bin/env bash
# Builds read_table_fuzzer, builds its seed corpus from the shared fixtures and fuzzes for
# a bounded time; then does the same for expression_fuzzer with the seeds kept in
# tests/fuzz/expression_seeds/. Exits non-zero on a finding (crash, sanitizer report, leak,
# timeout, out-of-memory); the input that caused it is kept in BUILD_DIR/fuzz/findings/
# (BUILD_DIR/fuzz/expression-findings/ for the expression fuzzer).
#
#   tests/fuzz/run_fuzz.sh BUILD_DIR SECONDS [extra libFuzzer options...]
#
# BUILD_DIR is configured with clang and TESSALY_FUZZ=ON when it has no CMakeCache.txt yet.
# Reproduce a finding with: BUILD_DIR/tests/fuzz/read_table_fuzzer <file>; once fixed,
# copy the input into tests/fuzz/regressions/ under a name that says what it exercises
# (expression inputs into tests/fuzz/expression_seeds/).
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 BUILD_DIR SECONDS [libFuzzer options...]" >&2
  exit 2
fi
build=$1
seconds=$2
shift 2
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixtures=${TESSALY_FIXTURES:-$repo/../shared/fixtures}
jobs=${TESSALY_BUILD_JOBS:-2}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="${CXX:-clang++}" -DTESSALY_FUZZ=ON \
    -DTESSALY_GUI=OFF -DTESSALY_TESTS=OFF -DTESSALY_BENCH=OFF
fi
cmake --build "$build" --target read_table_fuzzer expression_fuzzer -j "$jobs"
fuzzer="$build/tests/fuzz/read_table_fuzzer"

seeds="$build/tests/fuzz/corpus"
work="$build/fuzz/corpus"
findings="$build/fuzz/findings"
rm -rf "$seeds"
"$repo/tests/fuzz/make_corpus.sh" "$fixtures" "$seeds"
mkdir -p "$work" "$findings"

# New inputs go to the first folder ($work); the seeds and the kept inputs of earlier
# findings (tests/fuzz/regressions, run first of all as part of the seeds) are only read.
status=0
"$fuzzer" "$work" "$seeds" "$repo/tests/fuzz/regressions" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=131072 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" || status=$?

if ((status != 0)); then
  echo "read_table_fuzzer: finding (exit status $status); inputs in $findings:" >&2
  ls -l "$findings" >&2 || true
  exit "$status"
fi
echo "read_table_fuzzer: no finding in $seconds s"

# The expression engine: arbitrary text through lexer, compiler and evaluator.
expression_fuzzer="$build/tests/fuzz/expression_fuzzer"
expression_work="$build/fuzz/expression-corpus"
expression_findings="$build/fuzz/expression-findings"
mkdir -p "$expression_work" "$expression_findings"
status=0
"$expression_fuzzer" "$expression_work" "$repo/tests/fuzz/expression_seeds" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=4096 \
  -artifact_prefix="$expression_findings/" -print_final_stats=1 "$@" || status=$?

if ((status != 0)); then
  echo "expression_fuzzer: finding (exit status $status); inputs in $expression_findings:" >&2
  ls -l "$expression_findings" >&2 || true
  exit "$status"
fi
echo "expression_fuzzer: no finding in $seconds s"
