#!/usr/bin/env bash
# Prints the figures of the editor in the browser (bench/web_bench.py): size
# served, page load to the main screen, key to changed canvas, idle CPU.
#   bench/web.sh [WEB_DIR] [RUNS]     (default build/web; built if missing)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="${1:-$root/build/web}"
[ -f "$web/qzx.wasm" ] || WEB_DIR="$web" QZX_WEB_QUIET=1 "$root/scripts/web.sh"
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ in the source tree
exec /usr/bin/python3 "$root/bench/web_bench.py" "$web" "${2:-5}"
