#!/bin/sh
# Builds the file-reader fuzz targets with clang (libFuzzer, address and
# undefined-behaviour sanitizers) and runs each for SECONDS (default 60).
# Exits non-zero when a target finds a crash, a leak or undefined behaviour.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QZX_FUZZ_BUILD:-$root/build/fuzz}
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQZX_TESTS=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $san -Wno-error" >/dev/null
cmake --build "$build" -j"$(nproc)" --target qzx_shell >/dev/null

# Seeds: a small valid PCX and a page image file.
seeds=$build/seeds
mkdir -p "$seeds/read_pcx" "$seeds/read_page_file"
python3 - "$seeds" <<'PY'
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
PY

status=0
for target in read_pcx read_page_file; do
  exe=$build/${target}_fuzz
  libs=""
  for level in shell sheet files colour cell base graphics platform; do
    libs="$libs $build/libqzx_$level.a"
  done
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer $san -I"$root/src" \
    "$root/tests/fuzz/${target}_fuzz.cpp" \
    -Wl,--start-group $libs -Wl,--end-group -o "$exe"
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "fuzzing $target for $seconds s"
  if ! (cd "$build" && "$exe" -max_total_time="$seconds" -max_len=66000 -timeout=30 \
      -print_final_stats=0 "$corpus" "$seeds/$target" >"$build/$target.log" 2>&1); then
    echo "$target: finding, see $build/$target.log" >&2
    tail -40 "$build/$target.log" >&2
    status=1
  fi
done
exit $status
