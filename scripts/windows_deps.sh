#!/usr/bin/env bash
# Builds the libraries of the Windows build (SDL2, libpng, zlib, giflib, expat) with
# Debian's mingw-w64 from Debian's own source packages, fetched with apt-get
# source through a private sources list made from the machine's own apt
# sources (the system's configuration is never changed), into MINGW_DEPS
# (default build/mingw-deps/): headers and static libraries in
# MINGW_DEPS/prefix, each library once (a stamp says it is there). A lock on
# MINGW_DEPS.lock keeps two runs from building into one directory at once.
#
#   windows_deps.sh          build what is missing
#   windows_deps.sh --key    print a key of what the libraries are made from:
#                            the source packages' versions, the compiler's,
#                            and this recipe; a cache keyed by it is rebuilt
#                            only when one of them changes
#
# The private apt lists live in MINGW_APT (default MINGW_DEPS/apt).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="${MINGW_DEPS:-$root/build/mingw-deps}"
apt="${MINGW_APT:-$deps/apt}"
jobs="$(($(nproc) < 8 ? $(nproc) : 8))"
host=x86_64-w64-mingw32
export QZX_MINGW_PREFIX="$deps/prefix"
toolchain="$root/cmake/toolchain/mingw-w64.cmake"
packages=(zlib libpng1.6 giflib expat libsdl2)

say() { echo "windows_deps.sh: $*"; }

# The machine's apt sources as deb-src entries, in a directory of our own.
# With `fresh`, the lists are brought up to date even when they exist.
private_apt() {
  mkdir -p "$(dirname "$apt")"
  exec 8>"$apt.lock"  # held to the end: the lists may be another run's too
  flock 8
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
  if [ ! -f "$apt/updated" ] || [ "${1:-}" = fresh ]; then
    # Offline, lists from before still name the versions.
    if apt-get "${apt_opts[@]}" update -q >"$apt/update.log" 2>&1; then
      touch "$apt/updated"
    elif [ ! -f "$apt/updated" ]; then
      cat "$apt/update.log" >&2
      exit 1
    fi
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
  [ -n "$unpacked" ] || { echo "windows_deps.sh: apt-get source $pkg unpacked nothing" >&2; exit 1; }
  mv "$unpacked" "$dir"
  rm -rf "$tmp" "$tmp.log"
}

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

# The newest version of source package $1 the lists name.
newest() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V |
    head -n1
}

if [ "${1:-}" = "--key" ]; then
  private_apt fresh
  {
    for p in "${packages[@]}"; do echo "$p $(newest "$p")"; done
    "$host-gcc-posix" --version | head -n1
    sha256sum "${BASH_SOURCE[0]}" "$toolchain" | cut -d' ' -f1
  } | sha256sum | cut -c1-16
  exit 0
fi

mkdir -p "$(dirname "$deps")"
exec 9>"$deps.lock"
flock 9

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
