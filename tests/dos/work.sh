#!/usr/bin/env bash
# The typical piece of work in QZX.EXE under DOSBox, in a virtual X display:
#   work.sh DOS_DIR QZX_REPLAY [CYCLES]
# Exits 77 (skipped) when DOSBox, Xvfb, xdotool, ImageMagick's import or a
# python3 with Pillow is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for tool in dosbox Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh --test)"
    exit 77
  fi
done
for py in python3 /usr/bin/python3; do
  if command -v "$py" >/dev/null && "$py" -c 'import PIL' 2>/dev/null; then
    # -noreset: the server would otherwise reset, refusing connections for a
    # moment, when one DOSBox closes before the next opens.
    exec bash "$here/../support/xvfb.sh" -s "-screen 0 640x480x24 -noreset" "$py" "$here/work.py" "$@"
  fi
done
echo "SKIP: no python3 with Pillow (apt-get install python3-pil)"
exit 77
