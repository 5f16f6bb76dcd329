#!/bin/sh
# Builds the file-reader fuzz targets with clang (libFuzzer, address and
# undefined-behaviour sanitizers) and runs each for SECONDS (default 60), the
# readers of qzx-convert for two thirds of that.
# Exits non-zero when a target finds a crash, a leak or undefined behaviour.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QZX_FUZZ_BUILD:-$root/build/fuzz}
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

editor_targets="read_pcx read_page_file"
convert_targets="read_png read_palette read_sheet read_font read_lbm read_aseprite read_tile_map"
recovery_targets="read_recovery_copy"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQZX_TESTS=OFF -DQZX_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $san -Wno-error -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" >/dev/null
targets=$(for target in $editor_targets $convert_targets $recovery_targets; do printf '%s_fuzz ' "$target"; done)
# shellcheck disable=SC2086  # one word per target
cmake --build "$build" -j"$(nproc)" --target $targets >/dev/null

# Seeds: a small valid PCX and a page image file.
seeds=$build/seeds
mkdir -p "$seeds/read_pcx" "$seeds/read_page_file" "$seeds/read_png" "$seeds/read_palette" \
  "$seeds/read_sheet" "$seeds/read_font" "$seeds/read_lbm" "$seeds/read_aseprite" "$seeds/read_tile_map" \
  "$seeds/read_recovery_copy"
python3 - "$seeds" "$root/tests/convert" <<'PY'
import sys
d = sys.argv[1]
h = bytearray(128)
h[0:4] = bytes([0x0A, 5, 1, 8])
h[8:12] = bytes([319 & 255, 319 >> 8, 199, 0])
h[65] = 1
h[66:70] = bytes([320 & 255, 320 >> 8, 1, 0])
row = bytes([0xFF, 5] * 5 + [0xC5, 0xC7])
pal = bytes([0x0C]) + bytes((k * 4) % 256 for k in range(768))
open(d + "/read_pcx/seed.pcx", "wb").write(bytes(h) + row * 200 + pal)
open(d + "/read_page_file/seed.qzx", "wb").write(b"QZX3.1 File\x1a" + bytes(k % 64 for k in range(768)) + bytes(64000))
open(d + "/read_sheet/seed.pcx", "wb").write(bytes(h) + row * 200 + pal)
# PNG seeds: indexed 2-bit and RGBA, a few rows each.
import struct, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
def png(w, h, depth, colour, row, extra=b""):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 0)
    idat = zlib.compress(b"".join(b"\0" + row for _ in range(h)))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", idat) + chunk(b"IEND", b"")
open(d + "/read_png/indexed.png", "wb").write(
    png(8, 4, 2, 3, bytes([0x1B, 0xE4]), chunk(b"PLTE", bytes(range(12))) + chunk(b"tRNS", b"\0")))
open(d + "/read_png/rgba.png", "wb").write(png(3, 2, 8, 6, bytes(range(0, 240, 20))))
# A recovery copy's opening: magic, version, the heading part.
head = struct.pack("<QI", 1766300000, 7)
part = b"HEAD" + struct.pack("<I", len(head)) + head
fnv = 1469598103934665603
for b in part:
    fnv = ((fnv ^ b) * 1099511628211) % (1 << 64)
open(d + "/read_recovery_copy/opening.bin", "wb").write(
    b"QZXCOPY\x1a" + struct.pack("<H", 1) + part + struct.pack("<Q", fnv) + b"PAGE")
open(d + "/read_palette/raw.pal", "wb").write(bytes(k % 64 for k in range(768)))
open(d + "/read_palette/jasc.pal", "w").write("JASC-PAL\r\n0100\r\n2\r\n0 4 255\r\n8 9 12\r\n")
open(d + "/read_palette/gimp.gpl", "w").write("GIMP Palette\nName: t\nColumns: 4\n#\n  4   8 252\tOne\n")
open(d + "/read_palette/lospec.hex", "w").write("ff0000\n#00ff00\n")
open(d + "/read_palette/adobe.act", "wb").write(bytes(range(256)) * 3 + b"\0\x02\xff\xff")
open(d + "/read_font/psf2.psf", "wb").write(bytes([0x72, 0xB5, 0x4A, 0x86]) + struct.pack("<7I", 0, 32, 0, 2, 16, 8, 12) + bytes(range(32)))
open(d + "/read_font/psf1.psf", "wb").write(bytes([0x36, 0x04, 0, 8]) + bytes(k % 256 for k in range(2048)))
# LBM seeds: a small PBM with a CRNG range and an ILBM of 3 planes, ByteRun1.
def iff_chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body + b"\0" * (len(body) % 2)
def iff(form, planes, body, extra=b""):
    bmhd = struct.pack(">HHhhBBBBHBBhh", 5, 2, 0, 0, planes, 0, 1, 0, 0, 5, 6, 320, 200)
    inner = form + iff_chunk(b"BMHD", bmhd) + iff_chunk(b"CMAP", bytes(range(24))) + extra + iff_chunk(b"BODY", body)
    return b"FORM" + struct.pack(">I", len(inner)) + inner
crng = iff_chunk(b"CRNG", struct.pack(">hhhBB", 0, 2731, 1, 1, 4))
open(d + "/read_lbm/pbm.lbm", "wb").write(iff(b"PBM ", 8, bytes([0xFC, 3, 5, 1, 2, 3, 4, 5, 6]), crng))
open(d + "/read_lbm/ilbm.iff", "wb").write(iff(b"ILBM", 3, bytes([0xFF, 0xA8]) * 6))
# Aseprite seeds: the sprites of tests/convert/aseprite.py (every depth, layers, cels).
sys.path.insert(0, sys.argv[2])
import aseprite
for name, (data, _) in aseprite.fixtures().items():
    open(d + "/read_aseprite/" + name, "wb").write(data)
# Tile map seeds: a TMX of each data encoding, and a CSV map.
import tiles_in
for enc, comp in (("csv", ""), ("base64", ""), ("base64", "zlib"), ("base64", "gzip")):
    open(d + "/read_tile_map/" + enc + comp + ".tmx", "wb").write(tiles_in.tmx(
        3, 2, [(enc, comp, [1, 2 | 0x80000000, 0, 3 | 0x20000000, 4, 5])], "t.png", (24, 16), 3, 6))
open(d + "/read_tile_map/map.csv", "w").write("0,1,-1\n2,2147483651,1\n")
open(d + "/read_font/font.bdf", "w").write("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 -1\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 3 2 2 1\nBITMAP\nA0\n40\nENDCHAR\nENDFONT\n")
PY

# fuzz TARGET SECONDS: runs the built TARGET_fuzz (tests/fuzz/TARGET_fuzz.cpp,
# cmake/fuzz.cmake); fails when it finds something. The targets run at once,
# each on a core of its own.
fuzz() {
  target=$1 time=$2
  exe=$build/${target}_fuzz corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "fuzzing $target for $time s"
  if ! (cd "$build" && "$exe" -max_total_time="$time" -max_len=66000 -timeout=30 \
      -print_final_stats=0 "$corpus" "$seeds/$target" >"$build/$target.log" 2>&1); then
    echo "$target: finding, see $build/$target.log" >&2
    tail -40 "$build/$target.log" >&2
    return 1
  fi
}
pids=""
for target in $editor_targets; do
  fuzz $target "$seconds" &
  pids="$pids $!"
done
# The recovery copy's reader, over the editor's settings check.
for target in $recovery_targets; do
  fuzz $target $((seconds / 3)) &
  pids="$pids $!"
done
# qzx-convert's readers, linked with its format library alone.
for target in $convert_targets; do
  fuzz $target $((seconds * 2 / 3)) &
  pids="$pids $!"
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done
exit $status
