#!/usr/bin/env bash
# Builds QZX for 64-bit Windows with Debian's mingw-w64 into build/windows/
# (WINDOWS_DIR): qzx.exe, qzx-replay.exe, qzx-convert.exe, qzxini.exe, the
# interface files, and qzx-VERSION-win64.zip of them with the README and the
# licence. Everything is linked statically: the zip needs nothing installed.
#
# The libraries (SDL2, libpng, zlib, giflib, expat) are built from Debian's own
# source packages, fetched with apt-get source through a private sources list
# made from the machine's own apt sources (the system's configuration is
# never changed), and kept under build/mingw-deps/ (MINGW_DEPS) once built.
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

[ -n "${QZX_WINDOWS_NO_SETUP:-}" ] || "$root/scripts/setup.sh" --windows
command -v "$host-g++-posix" >/dev/null || { echo "windows.sh: mingw-w64 is not installed" >&2; exit 1; }

say() { echo "windows.sh: $*"; }

# The machine's apt sources as deb-src entries, in a directory of our own.
private_apt() {
  local apt="$deps/apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  rm -f "$apt/sources.list.d/"*
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    sed -e 's/^Types:.*/Types: deb-src/' -e '/^#/d' "$f" >"$apt/sources.list.d/system-$n.sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
  done
  apt_opts=(-o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
    -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
  if [ ! -f "$apt/updated" ]; then
    apt-get "${apt_opts[@]}" update -q >/dev/null
    touch "$apt/updated"
  fi
}

# Unpacks Debian's source package $1 into $deps/src/$1 (once).
fetch() {
  local pkg="$1" dir="$deps/src/$1"
  [ -d "$dir" ] && return
  [ -n "${apt_opts+x}" ] || private_apt
  local tmp="$deps/src/$pkg.tmp"
  rm -rf "$tmp"
  mkdir -p "$tmp"
  # The newest version first; a mirror may lack the sources of some (a
  # security update's), so the others the lists name are tried in turn.
  local v got=""
  for v in "" $(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -u -r -V); do
    if (cd "$tmp" && apt-get "${apt_opts[@]}" source -q "$pkg${v:+=$v}" >>"$tmp.log" 2>&1); then
      got=1
      break
    fi
  done
  [ -n "$got" ] || { cat "$tmp.log" >&2; exit 1; }
  local unpacked
  unpacked="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  [ -n "$unpacked" ] || { echo "windows.sh: apt-get source $pkg unpacked nothing" >&2; exit 1; }
  mv "$unpacked" "$dir"
  rm -rf "$tmp" "$tmp.log"
}

toolchain="$root/cmake/toolchain/mingw-w64.cmake"
prefix="$QZX_MINGW_PREFIX"
cross_cmake() {  # source dir, build dir, options...
  local src="$1" bld="$2"
  shift 2
  cmake -S "$src" -B "$bld" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$bld.log" 2>&1 &&
    cmake --build "$bld" -j"$jobs" >>"$bld.log" 2>&1 &&
    cmake --install "$bld" >>"$bld.log" 2>&1 || { tail -n 40 "$bld.log" >&2; exit 1; }
}

# Builds the static library $2 from the C files $3... of source dir $1.
c_library() {
  local src="$1" lib="$2" bld="$deps/build-$2" f
  shift 2
  mkdir -p "$bld"
  for f in "$@"; do
    "$host-gcc-posix" -O2 -I"$src" -c "$src/$f.c" -o "$bld/$f.o"
  done
  rm -f "$bld/lib$lib.a"
  "$host-ar" rcs "$bld/lib$lib.a" "$bld"/*.o
  install -D -m644 "$bld/lib$lib.a" "$prefix/lib/lib$lib.a"
}

build_zlib() {  # Debian's zlib source has no Windows makefile: its library files directly
  fetch zlib
  c_library "$deps/src/zlib" z adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
    infback inffast inflate inftrees trees uncompr zutil
  install -D -m644 -t "$prefix/include" "$deps/src/zlib/zlib.h" "$deps/src/zlib/zconf.h"
}

build_png() {
  fetch libpng1.6
  cross_cmake "$deps/src/libpng1.6" "$deps/build-png" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_gif() {  # giflib's own makefile is for Unix: its few library files directly
  fetch giflib
  c_library "$deps/src/giflib" gif dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
    openbsd-reallocarray
  install -D -m644 "$deps/src/giflib/gif_lib.h" "$prefix/include/gif_lib.h"
}

build_expat() {  # without DTDs: Debian's patched sources expect autotools' XML_DTD 1
  fetch expat
  local src="$deps/src/expat"
  [ -f "$src/CMakeLists.txt" ] || src="$src/expat"
  cross_cmake "$src" "$deps/build-expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=OFF
}

build_sdl() {
  fetch libsdl2
  cross_cmake "$deps/src/libsdl2" "$deps/build-sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

# Each library once: a stamp says it is in the prefix.
for lib in zlib png gif expat sdl; do
  [ -f "$deps/done-$lib" ] && continue
  say "building $lib for Windows (once; kept in $deps)"
  start=$SECONDS
  mkdir -p "$deps/src"
  "build_$lib"
  touch "$deps/done-$lib"
  say "$lib built in $((SECONDS - start)) s"
done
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
