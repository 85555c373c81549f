#!/usr/bin/env bash
# Runs the fuzz targets one after the other, each for the given number of seconds, at low
# priority. Each starts from its committed seeds (corpus/<target>; for versionres the test
# fixtures) plus what earlier runs found, kept in <fuzz build dir>/fuzz/<target>-corpus.
# Failing inputs land in <fuzz build dir>/fuzz/<target>-findings: copy each into corpus/<target>
# once fixed, so the ordinary build replays it.
#   tests/fuzz/run.sh <fuzz build dir> [all|versionres|inifile|commatext|richtext]... [seconds]
set -euo pipefail
build=$(realpath "$1")
shift
seconds=600
if [ $# -gt 0 ] && [[ ${!#} =~ ^[0-9]+$ ]]; then
  seconds=${!#}
  set -- "${@:1:$#-1}"
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ] || [ "${targets[0]}" = all ]; then
  targets=(versionres inifile commatext richtext)
fi
here=$(dirname "$(realpath "$0")")

# The settings target writes a file on every run: keep that in memory where there is room.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

status=0
for target in "${targets[@]}"; do
  seeds=$here/corpus/$target
  max_len=4096
  if [ "$target" = versionres ]; then
    seeds=$build/fuzz/versionres-seeds
    mkdir -p "$seeds"
    cp "$here"/../data/versionres/{*.exe,*.dll,*.o,block.bin} "$seeds"/
    max_len=8192
  fi
  [ -d "$seeds" ] || { echo "no such target: $target" >&2; exit 2; }
  work=$build/fuzz/$target-corpus
  findings=$build/fuzz/$target-findings
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  # New inputs go to the first folder, so the committed seeds stay as they are.
  (cd "$findings" && nice -n 10 "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" \
    -print_final_stats=1 -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 "$work" "$seeds") ||
    status=1
done
exit $status
