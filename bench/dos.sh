#!/usr/bin/env bash
# The DOS build's figures (bench/dos_figures.py) under a virtual X display:
#   bench/dos.sh [DOS_DIR [BUILD_DIR [ROUNDS]]]
# DOS_DIR is scripts/dos.sh --tests's output (default build/dos), BUILD_DIR
# the native build (default build/release) for qzx and qzx-replay.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dos="${1:-$here/../build/dos}"
build="${2:-$here/../build/release}"
exec bash "$here/../tests/support/xvfb.sh" -s "-screen 0 1280x1024x24 -noreset" \
  /usr/bin/python3 "$here/dos_figures.py" "$dos" "$build" "${3:-5}"
