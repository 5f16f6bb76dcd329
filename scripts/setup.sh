#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing (dpkg -s first, so a ready machine is not touched).
set -euo pipefail

packages=(cmake g++ libsdl2-dev libx11-dev libpng-dev zlib1g-dev libgif-dev libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick python3-pil netpbm clang libclang-rt-14-dev
  clang-format-14 dpkg-dev file emscripten chromium chromium-driver python3-selenium)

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
