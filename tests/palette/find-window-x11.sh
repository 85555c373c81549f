#!/usr/bin/env bash
# On a real X display with a window manager (openbox), the find window stays above the palette:
# it is transient for the palette's window, also after "Keep on Top" has made that window anew.
#   find-window-x11.sh <ready folder holding Keyzel95 and Keyzel95.ini>
# Exits 77 (skipped) where no X server can be started.
set -euo pipefail
stage=$1
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; exit 77; }
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

cp "$stage/Keyzel95" "$stage/Keyzel95.ini" "$work/"
XDG_CONFIG_HOME=$work/config "$work/Keyzel95" >/dev/null 2>&1 &
pids+=($!)

# The first visible window whose name matches, waited for.
window() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  exit 1
}

transientFor() {
  xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}

expectTransient() {
  local find=$1 palette=$2 what=$3
  for _ in $(seq 50); do
    [ "$(transientFor "$find")" = "$(printf '0x%x' "$palette")" ] && { echo "ok: $what"; return; }
    sleep 0.1
  done
  echo "FAIL: $what: the find window is transient for $(transientFor "$find"), the palette is $(printf '0x%x' "$palette")"
  exit 1
}

about=$(window '^Keyzel95 About$')
xdotool windowactivate --sync "$about" key Return
palette=$(window '^Keyzel95$')
xdotool windowactivate --sync "$palette" key ctrl+f
find=$(window '^Find Character$')
expectTransient "$find" "$palette" "at its first showing"

# Mode menu, Keep on Top: twice, off and on again.
for state in off on; do
  xdotool windowactivate --sync "$palette" key alt+m
  sleep 0.5
  xdotool key k
  for _ in $(seq 50); do
    next=$(xdotool search --onlyvisible --name '^Keyzel95$' 2>/dev/null | head -n1 || true)
    [ -n "$next" ] && [ "$next" != "$palette" ] && break
    sleep 0.1
  done
  # Whether the palette keeps its window or gets a new one, the find window stays transient for it.
  palette=${next:-$palette}
  expectTransient "$find" "$palette" "after Keep on Top $state"
done
