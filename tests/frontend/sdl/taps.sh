#!/usr/bin/env bash
# taps.sh QZX QZX_REPLAY [--script NAME.py]: taps.py (or the named script of
# this folder) under a virtual X display.
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick's import or Pillow is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
script=taps.py
if [ "${3:-}" = "--script" ]; then script="$4"; fi
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# tests/e2e/run.sh picks the python3 that has Pillow (or skips).
exec bash "$here/../../support/xvfb.sh" bash "$here/../../e2e/run.sh" "../frontend/sdl/$script" "$1" "$2"
