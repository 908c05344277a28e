#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, the reader tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and the table fuzzer for a
# bounded time. Needs no display (window tests run on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

echo "== Build and test =="
scripts/build.sh
# PostgreSQL and MariaDB for the SQL consumer tests, stopped again at exit.
db_env="$(scripts/start-test-databases.sh)"
eval "$db_env"
trap 'rm -f "$log"; scripts/start-test-databases.sh stop' EXIT
ctest --test-dir build --output-on-failure -j"$jobs" | tee -a "$log"

echo "== Reader tests under ASan and UBSan =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALY_SANITIZE=ON \
  -DTESSALY_GUI=OFF -DTESSALY_BENCH=OFF -DTESSALY_WERROR=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" | tee -a "$log"

if [ -x tests/fuzz/run_fuzz.sh ]; then
  echo "== Table fuzzer (bounded) =="
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSALY_FUZZ=ON -DTESSALY_GUI=OFF -DTESSALY_BENCH=OFF -DTESSALY_TESTS=OFF
  tests/fuzz/run_fuzz.sh build-fuzz "${TESSALY_FUZZ_SECONDS:-90}"
fi

# One closing line over both test runs (a failure has already stopped the script).
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | awk '{s += $1} END {print s + 0}')
echo "tests: ${passed:-0} passed, 0 failed"
