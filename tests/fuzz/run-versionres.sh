#!/usr/bin/env bash
# Runs the version resource fuzzer for the given number of seconds, seeded with the test
# fixtures and a small ELF object carrying the fixture block.
#   tests/fuzz/run-versionres.sh <fuzz build dir> [seconds]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-300}
here=$(dirname "$(realpath "$0")")
data=$here/../data/versionres
corpus=$build/versionres-corpus
mkdir -p "$corpus" "$build/versionres-findings"
cp "$data"/*.exe "$data"/*.dll "$corpus"/

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fixture block on its own and as the section of an ELF object.
python3 - "$data/pe64-app.exe" "$work/block.bin" <<'PY'
import struct, sys
pe = open(sys.argv[1], 'rb').read()
at = pe.find('V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0'.encode('latin-1')) - 6
open(sys.argv[2], 'wb').write(pe[at:at + struct.unpack_from('<H', pe, at)[0]])
PY
cp "$work/block.bin" "$corpus/block.bin"
printf '' | as -o "$work/empty.o"
objcopy --add-section .keyzel.version="$work/block.bin" "$work/empty.o" "$corpus/elf-section.o"

cd "$build/versionres-findings"
"$build/tests/fuzz/versionres_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
  -max_len=8192 "$corpus"
