#!/usr/bin/env bash
# Rebuilds the PE fixtures of the version resource tests from fixture.rc (fixture.version.json
# describes the same block). Needs the MinGW-w64
# binutils (apt-get install binutils-mingw-w64-x86-64 binutils-mingw-w64-i686); the test build
# itself does not, it uses the committed files.
#
#   pe64-app.exe  PE32+ program     pe64-lib.dll  PE32+ library     pe32-app.exe  PE32 program
#   pe64-none.exe PE32+ program without resources
#   block.bin     the version block alone
#   elf64.o elf32.o  ELF objects made by binutils carrying block.bin as section .keyzel.version
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() { # <tool prefix> <output> <ld options...>
  local prefix=$1 out=$2
  shift 2
  printf '.text\n.globl start\n.globl _start\nstart:\n_start:\n  ret\n' > "$work/start.s"
  "$prefix-as" -o "$work/start.o" "$work/start.s"
  "$prefix-windres" --preprocessor=cat -i fixture.rc -o "$work/res.o"
  "$prefix-ld" -s --no-insert-timestamp -o "$out" "$work/start.o" "$work/res.o" "$@"
}

build x86_64-w64-mingw32 pe64-app.exe --subsystem windows -e start
build x86_64-w64-mingw32 pe64-lib.dll --dll -e start
build i686-w64-mingw32 pe32-app.exe --subsystem windows -e _start

printf '.text\n.globl start\nstart:\n  ret\n' > "$work/none.s"
x86_64-w64-mingw32-as -o "$work/none.o" "$work/none.s"
x86_64-w64-mingw32-ld -s --no-insert-timestamp -o pe64-none.exe "$work/none.o" --subsystem windows -e start

# The block is the data of the one resource in the compiled .res file (after its 32-byte empty
# first entry and the second entry's header, whose size is its second 32-bit field).
x86_64-w64-mingw32-windres --preprocessor=cat -i fixture.rc -O res -o "$work/fixture.res"
python3 - "$work/fixture.res" block.bin <<'PY'
import struct, sys
res = open(sys.argv[1], 'rb').read()
size, header = struct.unpack_from('<II', res, 32)
open(sys.argv[2], 'wb').write(res[32 + header:32 + header + size])
PY
printf '' | as -o "$work/empty.o"
objcopy --add-section .keyzel.version=block.bin "$work/empty.o" elf64.o
objcopy -O elf32-i386 elf64.o elf32.o
