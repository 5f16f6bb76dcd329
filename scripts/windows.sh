#!/usr/bin/env bash
# Builds QZX for 64-bit Windows with Debian's mingw-w64 into build/windows/
# (WINDOWS_DIR): qzx.exe, qzx-replay.exe, qzx-convert.exe, qzxini.exe, the
# interface files, and qzx-VERSION-win64.zip of them with the Windows README
# and the licence. Everything is linked
# statically: the zip needs nothing installed.
#
# The libraries (SDL2, libpng, zlib, giflib, expat) are built from Debian's own
# source packages by scripts/windows_deps.sh and kept under build/mingw-deps/
# (MINGW_DEPS) once built.
# The interface files and the build-time tools come from the native build
# (BUILD_DIR, default build/release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${WINDOWS_DIR:-$root/build/windows}"
deps="${MINGW_DEPS:-$root/build/mingw-deps}"
native="${BUILD_DIR:-$root/build/release}"
objects="$out-objects"
jobs="$(($(nproc) < 8 ? $(nproc) : 8))"
host=x86_64-w64-mingw32
export QZX_MINGW_PREFIX="$deps/prefix"
prefix="$QZX_MINGW_PREFIX"
toolchain="$root/cmake/toolchain/mingw-w64.cmake"

[ -n "${QZX_WINDOWS_NO_SETUP:-}" ] || "$root/scripts/setup.sh" --windows
command -v "$host-g++-posix" >/dev/null || { echo "windows.sh: mingw-w64 is not installed" >&2; exit 1; }

say() { echo "windows.sh: $*"; }

# The libraries, built once into $deps (scripts/windows_deps.sh).
MINGW_DEPS="$deps" "$root/scripts/windows_deps.sh"
[ "${1:-}" = "--deps-only" ] && exit 0

# The interface files, find_field and mkicon (the icon) from the native build.
say "native tools ($native)"
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --target interface_files find_field mkicon -j"$jobs" >/dev/null

version="$(sed -n 's/^set(QZX_VERSION "\(.*\)")$/\1/p' "$root/cmake/package.cmake")"
notice="$(sed -n 's/^set(QZX_NOTICE "\(.*\)")$/\1/p' "$root/cmake/package.cmake")"
say "QZX $version for Windows"
cmake -S "$root/cmake/windows" -B "$objects" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DQZX_MINGW_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DQZX_ROOT="$root" -DQZX_NATIVE="$native" -DQZX_VERSION="$version" -DQZX_NOTICE="$notice" -DQZX_OUT="$out" >/dev/null
cmake --build "$objects" -j"$jobs"

# The zip: the programs, the interface files, the Windows README, the licence.
zip_name="qzx-$version-win64.zip"
stage="$objects/zip/qzx-$version"
rm -rf "$objects/zip"
mkdir -p "$stage"
cp "$out"/qzx.exe "$out"/qzx-replay.exe "$out"/qzx-convert.exe "$out"/qzxini.exe \
  "$out"/QZX31.FNT "$out"/QZX31TIT.FNT "$stage/"
# Text files with Windows line ends, so that any editor shows them right:
# the Windows README (the Linux one is Markdown about Linux) and the licence.
sed 's/$/\r/' "$root/packaging/windows/README.TXT" >"$stage/README.TXT"
if [ -f "$root/LICENSE" ]; then
  sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.TXT"
else
  say "no LICENSE in the checkout: the zip has none"
fi
rm -f "$out/$zip_name"
(cd "$objects/zip" && zip -q -r -X "$out/$zip_name" "qzx-$version")
say "$out/$zip_name"
