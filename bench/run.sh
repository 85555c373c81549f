#!/usr/bin/env bash
# Runs every benchmark against the bare Qt window yardstick, in one run, under a private Xvfb.
#   bench/run.sh [runs]      (default 21 runs per measurement)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}

scripts/setup.sh --with-display-tools
scripts/build.sh >/dev/null

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# Key clicks are remembered as recently used characters: not in the user's own list.
export XDG_CONFIG_HOME=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

echo "== Start-up to the first window mapped, and peak resident memory then"
build/bench/mapwait "$runs" bare build/bench/bare_window -- Keyzel95 build/stage/Keyzel95

echo
build/bench/palette_bench "$runs"

echo
build/bench/find_bench

echo
echo "== Direct Paste: key click to the text in another program's field"
/usr/bin/python3 bench/directpaste.py build/stage/Keyzel95 "$runs"

echo
echo "== Settings file"
build/bench/ini_file_bench
