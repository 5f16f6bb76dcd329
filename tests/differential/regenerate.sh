#!/usr/bin/env bash
# Writes golden.txt from the qzx-replay of a build: the outputs every later
# build must reproduce byte for byte.
#   tests/differential/regenerate.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: regenerate.sh BUILD_DIR}" && pwd)"
shim="$(mktemp -d)"
trap 'rm -rf "$shim"' EXIT
c++ -shared -fPIC -O2 -o "$shim/fixed_disk.so" "$here/fixed_disk.cpp"
python3 "$here/run.py" --replay "$build/qzx-replay" --fonts "$build/fonts" \
  --shim "$shim/fixed_disk.so" --write "$here/golden.txt"
