#!/usr/bin/env bash
# The typical piece of work in the editor's window under a virtual X display:
#   window.sh QZX QZX_REPLAY
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick's import is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (apt-get install xvfb xdotool imagemagick)"
    exit 77
  fi
done
exec bash "$here/../support/xvfb.sh" bash "$here/run.sh" window_work.py "$@"
