#!/usr/bin/env bash
# Installs the Debian packages that are missing (dpkg -s first, so a ready
# machine is not touched). Without arguments: what building and running the
# editor needs. With --test: also the test tools (GoogleTest, the browser,
# the oracles, the checkers, and npm's ase-parser in build/npm). With --windows: also what scripts/windows.sh
# needs to cross-build for Windows (mingw-w64, apt-get source's unpacker,
# zip) and wine64 to test the result; --test --windows gives both. With
# --dos: what scripts/dos.sh needs to build the DOS programs (clang, GNU
# binutils, nasm, zip) and DOSBox to run them.
set -euo pipefail

packages=(cmake g++ libsdl2-dev libx11-dev libpng-dev zlib1g-dev libgif-dev libexpat1-dev)
test_packages=(libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick python3-pil netpbm clang libclang-rt-14-dev
  clang-format-14 dpkg-dev file emscripten chromium chromium-driver python3-selenium
  lintian appstream desktop-file-utils nasm xfonts-utils kbd bdf2psf tiled nodejs dosbox zip)
windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev patch xz-utils make zip
  wine64 xvfb xdotool)
dos_packages=(clang binutils nasm zip dosbox)
test=0
for arg in "$@"; do
  case "$arg" in
    --test)
      packages+=("${test_packages[@]}")
      # Debian's npm, unless an npm came with another build of nodejs.
      command -v npm >/dev/null || packages+=(npm)
      test=1
      ;;
    --windows) packages+=("${windows_packages[@]}") ;;
    --dos) packages+=("${dos_packages[@]}") ;;
    *) echo "usage: setup.sh [--test] [--windows] [--dos]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q </dev/null
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# The Aseprite oracle of tests/convert/aseprite.py: npm's ase-parser, one
# pinned version, in build/npm of this tree (not the system's).
ase_parser=0.0.19
if [ "$test" = 1 ]; then
  npm_dir="$(cd "$(dirname "$0")/.." && pwd)/build/npm"
  have=$(node -p "require('$npm_dir/node_modules/ase-parser/package.json').version" 2>/dev/null || true)
  if [ "$have" != "$ase_parser" ]; then
    echo "setup: installing npm's ase-parser $ase_parser in $npm_dir"
    mkdir -p "$npm_dir"
    npm install --prefix "$npm_dir" --no-audit --no-fund --no-save "ase-parser@$ase_parser" </dev/null
  fi
fi
