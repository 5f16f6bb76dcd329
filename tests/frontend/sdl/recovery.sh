#!/usr/bin/env bash
# recovery.sh QZX COPY_TOOL CASE [SEED]: recovery.py under a virtual X display.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
exec bash "$here/../../support/xvfb.sh" python3 "$here/recovery.py" "$@"
