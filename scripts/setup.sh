#!/usr/bin/env bash
# Installs the Debian packages that are missing (dpkg -s first, so a ready
# machine is not touched). Without arguments: what building and running the
# editor needs. With --test: also the test tools (GoogleTest, the browser,
# the oracles, the checkers). With --windows: also what scripts/windows.sh
# needs to cross-build for Windows (mingw-w64, apt-get source's unpacker,
# zip) and wine64 to test the result; --test --windows gives both.
set -euo pipefail

packages=(cmake g++ libsdl2-dev libx11-dev libpng-dev zlib1g-dev libgif-dev)
test_packages=(libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick python3-pil netpbm clang libclang-rt-14-dev
  clang-format-14 dpkg-dev file emscripten chromium chromium-driver python3-selenium
  lintian appstream desktop-file-utils nasm xfonts-utils kbd bdf2psf tiled)
windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev patch xz-utils make zip
  wine64 xvfb xdotool)
for arg in "$@"; do
  case "$arg" in
    --test) packages+=("${test_packages[@]}") ;;
    --windows) packages+=("${windows_packages[@]}") ;;
    *) echo "usage: setup.sh [--test] [--windows]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q </dev/null
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
