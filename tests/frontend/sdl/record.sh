#!/usr/bin/env bash
# record.sh QZX QZX_REPLAY: record.py under a virtual X display.
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick's import or Pillow is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# tests/e2e/run.sh picks the python3 that has Pillow (or skips).
exec bash "$here/../../support/xvfb.sh" bash "$here/../../e2e/run.sh" ../frontend/sdl/record.py "$@"
