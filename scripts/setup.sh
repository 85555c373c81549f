#!/usr/bin/env bash
# Installs what building, running and testing Keyzel95 needs on Debian 12.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev libicu-dev
  libxcb1-dev libxdo-dev fonts-dejavu-core fonts-liberation2
  desktop-file-utils appstream dpkg-dev file
  # The desktop tests: a private X server and window manager, the X tools that drive and
  # inspect them, and a GTK text field in a process of its own.
  xvfb openbox xdotool x11-utils x11-xkb-utils xclip python3 python3-gi gir1.2-gtk-3.0
  # the accessibility test reads the windows over AT-SPI on a session bus of its own
  dbus at-spi2-core python3-pyatspi
  # The tests' second build (sanitizers) and the fuzz targets.
  clang libclang-rt-14-dev
)
# Screenshots, and LibreOffice for the rich-text test that reads our clipboard documents back
# where it is installed.
if [ "${1:-}" = "--with-display-tools" ]; then
  packages+=(imagemagick libreoffice-writer-nogui)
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
