#!/usr/bin/env bash
# recovery.sh QZX COPY_TOOL CASE [SEED]: recovery.py under a virtual X display.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# An interpreter with Pillow where there is one (the window's pictures).
py=python3
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import PIL' 2>/dev/null; then
    py="$candidate"
    break
  fi
done
exec bash "$here/../../support/xvfb.sh" "$py" "$here/recovery.py" "$@"
