#!/usr/bin/env bash
# Runs the version resource fuzzer for the given number of seconds, seeded with the test
# fixtures (PE and ELF files and the bare block).
#   tests/fuzz/run-versionres.sh <fuzz build dir> [seconds]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-300}
here=$(dirname "$(realpath "$0")")
data=$here/../data/versionres
corpus=$build/versionres-corpus
mkdir -p "$corpus" "$build/versionres-findings"
cp "$data"/*.exe "$data"/*.dll "$data"/*.o "$data"/block.bin "$corpus"/

cd "$build/versionres-findings"
"$build/tests/fuzz/versionres_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
  -max_len=8192 "$corpus"
