#!/usr/bin/env bash
# Installs what is needed, builds, and starts Keyzel95 from the ready folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/stage/Keyzel95
