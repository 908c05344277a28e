#!/usr/bin/env bash
# Builds read_table_fuzzer, builds its seed corpus from the shared fixtures and fuzzes for
# a bounded time; then does the same for expression_fuzzer with the seeds kept in
# tests/fuzz/expression_seeds/. Exits non-zero on a finding (crash, sanitizer report, leak,
# timeout, out-of-memory); the input that caused it is kept in BUILD_DIR/fuzz/corpus-findings/
# (BUILD_DIR/fuzz/expression-corpus-findings/ for the expression fuzzer).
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
# run_fuzzer NAME MAX_LEN WORK_DIR SEED_DIR...: fuzzes for the bounded time; new inputs go
# to WORK_DIR, the seed folders are only read; a finding ends the script with its status.
run_fuzzer() {
  local name=$1 max_len=$2 work=$3
  shift 3
  local findings="$work-findings" status=0
  mkdir -p "$work" "$findings"
  "$build/tests/fuzz/$name" "$work" "$@" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len="$max_len" \
    -artifact_prefix="$findings/" -print_final_stats=1 "${options[@]}" || status=$?
  if ((status != 0)); then
    echo "$name: finding (exit status $status); inputs in $findings:" >&2
    ls -l "$findings" >&2 || true
    exit "$status"
  fi
  echo "$name: no finding in $seconds s"
}
options=("$@")

# The table reader: the seeds are built from the shared fixtures; the kept inputs of
# earlier findings (tests/fuzz/regressions) run first of all as part of the seeds.
seeds="$build/tests/fuzz/corpus"
rm -rf "$seeds"
"$repo/tests/fuzz/make_corpus.sh" "$fixtures" "$seeds"
run_fuzzer read_table_fuzzer 131072 "$build/fuzz/corpus" "$seeds" "$repo/tests/fuzz/regressions"

# The expression engine: arbitrary text through lexer, compiler and evaluator.
run_fuzzer expression_fuzzer 4096 "$build/fuzz/expression-corpus" "$repo/tests/fuzz/expression_seeds"
