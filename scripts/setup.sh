#!/usr/bin/env bash
# Installs what building, running and testing Keyzel95 needs on Debian 12.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev libicu-dev
  libxcb1-dev fonts-dejavu-core fonts-liberation2
  # The tests' second build (sanitizers) and the fuzz targets.
  clang libclang-rt-14-dev
)
# The run command also needs a display; the benchmarks need Xvfb and xdotool.
if [ "${1:-}" = "--with-display-tools" ]; then
  packages+=(xvfb x11-utils xdotool xclip imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
