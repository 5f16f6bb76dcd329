#!/usr/bin/env bash
# Builds QZX's DOS programs into build/dos/ (DOS_DIR): QZX.EXE, the editor
# on the real PC (src/dos/ in place of the emulated one), QZXINI.EXE, the
# interface files, and qzx-VERSION-dos.zip of them with docs/dos.md as
# README.TXT and the licence as LICENSE.TXT (DOS line ends), with Debian's
# clang, GNU ld and nasm. Each program is the
# loader (src/dos/stub.asm) followed by a flat 32-bit image. The interface
# files and the field-measuring tool come from the native build (BUILD_DIR,
# default build/release), which is built first when it lacks them.
#   dos.sh [--tests]
# --tests also builds the start-up's test programs (tests/dos/) into
# build/dos/tests/: PROBE.EXE and RMPROBE.COM.
set -euo pipefail
tests=0
case "${1:-}" in
  --tests) tests=1 ;;
  "") ;;
  *) echo "usage: dos.sh [--tests]" >&2; exit 2 ;;
esac
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${DOS_DIR:-$root/build/dos}"
native="${BUILD_DIR:-$root/build/release}"
obj="$out/objects"
jobs="$(($(nproc) < 8 ? $(nproc) : 8))"

[ -n "${QZX_DOS_NO_SETUP:-}" ] || "$root/scripts/setup.sh" --dos
for tool in clang++ nasm ld objcopy nm; do
  command -v "$tool" >/dev/null || { echo "dos.sh: $tool is not installed" >&2; exit 1; }
done
say() { echo "dos.sh: $*"; }

if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
[ -n "${QZX_DOS_NATIVE_READY:-}" ] ||
  cmake --build "$native" -j"$jobs" --target interface_files find_field >/dev/null

mkdir -p "$obj/qzx" "$obj/qzxini" "$obj/probe" "$out/generated"
export CXXFLAGS_DOS="--target=i386-unknown-none-elf -march=i386 -std=c++20 -Os -ffreestanding
  -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-pic -fno-asynchronous-unwind-tables
  -fno-stack-protector -nostdinc++ -nostdlibinc -isystem $root/src/dos/include -I$root/src
  -DQZX_REAL_PC -Wall -Wextra -Werror"

# The lists NAME... of cmake/sources.cmake (QZX_SOURCES_NAME), one file a
# line.
sources() {
  local names
  names="$(echo "$*" | tr ' ' '|')"
  awk -v names="^set\\(QZX_SOURCES_($names)( |$)" '
    $0 ~ names { on = 1; sub(/^set\(QZX_SOURCES_[a-z_]+/, "") }
    on { line = $0; if (sub(/\).*/, "", line)) on = 0; print line }' \
    "$root/cmake/sources.cmake" | tr ' ' '\n' | grep '\.cpp$'
}
# The editor's sources: every level from graphics to shell, without the
# session (the emulated machine's side of the host).
editor=$(sources graphics base cell colour files sheet shell | grep -v '^src/shell/session\.cpp$')
[ -n "$editor" ] || { echo "dos.sh: no editor sources found in cmake/sources.cmake" >&2; exit 1; }
platform=$(sources dos)

# Compiles each source into objects/$1/ (the list on stdin).
compile() {
  local dir="$obj/$1"; shift
  rm -f "$dir"/*.o
  tr ' ' '\n' | grep . | EXTRA="$*" xargs -P "$jobs" -I{} sh -c \
    'clang++ $CXXFLAGS_DOS $EXTRA -c "$0/$2" -o "$1/$(echo "$2" | tr / _ | sed "s/\.cpp$/.o/")"' \
    "$root" "$dir" {}
}

# Links objects/$1/*.o with the start-up into $2 (QZX.EXE, QZXINI.EXE).
link() {
  local dir="$obj/$1" exe="$out/$2"
  mkdir -p "$(dirname "$exe")"
  nasm -f elf32 "$root/src/dos/crt0.asm" -o "$obj/$1-crt0.o"
  ld -m elf_i386 -T "$root/src/dos/image.ld" -z noexecstack --no-warn-rwx-segments \
    -o "$obj/$1.elf" "$obj/$1-crt0.o" "$dir"/*.o
  objcopy -O binary "$obj/$1.elf" "$obj/$1.bin"
  local size end
  size=$(stat -c %s "$obj/$1.bin")
  end=0x$(nm "$obj/$1.elf" | awk '$3 == "__bss_end" {print $1}')
  nasm -f bin -DIMAGE_BASE=0x20000 -DIMAGE_END="$end" -DIMAGE_SIZE="$size" \
    "$root/src/dos/stub.asm" -o "$obj/$1-stub.bin"
  cat "$obj/$1-stub.bin" "$obj/$1.bin" >"$exe.tmp"
  mv "$exe.tmp" "$exe"
  say "$2: $(stat -c %s "$exe") bytes (image to $end)"
}

cd "$root"
echo "$editor $platform $(sources dos_qzx)" | compile qzx
link qzx QZX.EXE
"$native/find_field" "$out/QZX.EXE" "$out/generated/qzxini_constants.h"
sources dos_qzxini |
  compile qzxini -I"$out/generated"
link qzxini QZXINI.EXE
cp "$native/fonts/QZX31.FNT" "$native/fonts/QZX31TIT.FNT" "$out/"

# The zip: the programs, the interface files, the README and the licence.
version="$(sed -n 's/^set(QZX_VERSION "\(.*\)")$/\1/p' "$root/cmake/package.cmake")"
stage="$obj/zip/QZX"
rm -rf "$obj/zip"
mkdir -p "$stage"
cp "$out/QZX.EXE" "$out/QZXINI.EXE" "$out/QZX31.FNT" "$out/QZX31TIT.FNT" "$stage/"
sed 's/$/\r/' "$root/docs/dos.md" >"$stage/README.TXT"
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.TXT"
zip_name="qzx-$version-dos.zip"
rm -f "$out/$zip_name"
(cd "$obj/zip" && zip -q -r -X "$out/$zip_name" QZX)
say "$out/$zip_name"

if [ "$tests" = 1 ]; then
  echo "$platform tests/dos/probe.cpp" | compile probe
  link probe tests/PROBE.EXE
  nasm -f bin "$root/tests/dos/rmprobe.asm" -o "$out/tests/RMPROBE.COM"
fi
