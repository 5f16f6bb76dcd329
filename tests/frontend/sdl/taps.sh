#!/usr/bin/env bash
# taps.sh QZX QZX_REPLAY: taps.py under a virtual X display.
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick's import or Pillow is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for py in python3 /usr/bin/python3; do
  if command -v "$py" >/dev/null && "$py" -c 'import PIL' 2>/dev/null; then
    exec bash "$here/../../support/xvfb.sh" "$py" "$here/taps.py" "$@"
  fi
done
echo "SKIP: no python3 with Pillow (apt-get install python3-pil)"
exit 77
