#!/usr/bin/env bash
# Packs the shared fixture tables into seed inputs of read_table_fuzzer:
# a 2-byte little-endian length of the data file, the data file, then the blob file.
#
#   tests/fuzz/make_corpus.sh [FIXTURES_DIR] OUT_DIR
#
# FIXTURES_DIR defaults to $TESSALY_FIXTURES, then to ../shared/fixtures beside the
# repository. Every table with a blob file gives two seeds: with it and without it.
set -euo pipefail

if [[ $# -eq 1 ]]; then
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  fixtures=${TESSALY_FIXTURES:-$repo/../shared/fixtures}
  out=$1
elif [[ $# -eq 2 ]]; then
  fixtures=$1
  out=$2
else
  echo "usage: $0 [FIXTURES_DIR] OUT_DIR" >&2
  exit 2
fi

if [[ ! -d $fixtures ]]; then
  echo "$0: fixture folder $fixtures not found" >&2
  exit 1
fi
mkdir -p "$out"

# Writes the two length bytes of $1 (0 to 65535) to standard output.
length_prefix() {
  printf "\\x$(printf %02x $(($1 & 0xFF)))\\x$(printf %02x $((($1 >> 8) & 0xFF)))"
}

count=0
shopt -s nullglob
for dat in "$fixtures"/*.dat; do
  name=$(basename "$dat" .dat)
  size=$(stat -c %s "$dat")
  if ((size > 0xFFFF)); then
    echo "$0: skipping $name.dat: $size bytes do not fit the 2-byte length" >&2
    continue
  fi
  blb="$fixtures/$name.blb"
  if [[ -f $blb ]]; then
    { length_prefix "$size"; cat "$dat" "$blb"; } >"$out/$name"
    count=$((count + 1))
  fi
  { length_prefix "$size"; cat "$dat"; } >"$out/$name-noblob"
  count=$((count + 1))
done

if ((count == 0)); then
  echo "$0: no tables (*.dat) in $fixtures" >&2
  exit 1
fi
echo "$count seed inputs written to $out"
