#!/usr/bin/env bash
# Prints the performance table of docs/performance.md: qzx-replay's figures
# (bench/replay_figures.py) and the window beside mtPaint and GrafX2
# (bench/window.sh, which installs the peers), every figure as
# min / median / max of ROUNDS runs (default 5) beside its goal.
#   bench/run.sh [BUILD_DIR] [ROUNDS]   (default build/release; builds what it needs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
rounds="${2:-5}"
if [ ! -x "$build/qzx-replay" ] || [ ! -x "$build/qzx" ]; then
  BUILD_DIR="$build" "$root/scripts/build.sh"
fi
build="$(cd "$build" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/replay_figures.py" "$build/qzx-replay" "$rounds" >"$work/replay.json"
"$root/bench/window.sh" "$build/qzx" "$work/window.json" "$rounds"
python3 "$root/bench/summary.py" "$work/window.json" "$work/replay.json"
