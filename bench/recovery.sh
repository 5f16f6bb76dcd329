#!/usr/bin/env bash
# What the recovery copy costs the window, measured from outside:
#   bench/recovery.sh BEFORE_QZX QZX RESULTS [ROUNDS]
# 1. bench/probe.py's key to changed picture and idle CPU with unsaved work
#    (a plot first), on the main screen and in the sheet editor, for the
#    build before the copies (BEFORE_QZX) and this one, interleaved: every
#    round runs all four at once, each on a virtual X display of its own.
#    One JSON line per run goes to RESULTS.
# 2. The host time of one copy (taken, encoded, written, flushed, renamed):
#    a plot every 1.3 s in a window with QZX_RECOVERY_LOG set.
# Then the medians and the min/median/max of a copy are printed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
before="$(abs "$1")"
qzx="$(abs "$2")"
results="$3"
rounds="${4:-5}"
py=/usr/bin/python3  # the system's, which has python3-xlib
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | probe options | command
subjects=(
  "before, main screen|--start-key Return --setup space --keys Right:Left|$before"
  "copies, main screen|--start-key Return --setup space --keys Right:Left|$qzx"
  "before, sheet editor|--start-key Return --setup space,p --keys Right:Left|$before"
  "copies, sheet editor|--start-key Return --setup space,p --keys Right:Left|$qzx"
)

# shellcheck source=bench/rounds.sh
. "$here/rounds.sh"
run_rounds "recovery bench" "$results" "$rounds"

# The host time of a copy.
mkdir -p "$work/copies/home"
cat >"$work/copies/run.sh" <<'RUN'
cd "$1" && HOME="$1/home" QZX_RECOVERY_LOG=1 "$2" 2>"$1/log" &
pid=$!
sleep 3.5
win=$(xdotool search --name '^QZX$' | tail -n1)
xdotool windowfocus --sync "$win"
for _ in $(seq 20); do
  xdotool key space Right
  sleep 1.3
done
kill -TERM "$pid"
wait "$pid" || true
RUN
bash "$here/../tests/support/xvfb.sh" bash "$work/copies/run.sh" "$work/copies" "$qzx"
grep 'recovery copy written in' "$work/copies/log" | awk '{print $6}' >"$work/copies/ms"

"$py" - "$results" "$work/copies/ms" <<'PY'
import json, statistics, sys
runs = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
def med(xs):
    return statistics.median(xs) if xs else float("nan")
for where in ("main screen", "sheet editor"):
    row = {}
    for build in ("before", "copies"):
        rs = [r for r in runs if r["subject"] == f"{build}, {where}"]
        row[build] = (med([med(r["latency_ms"]) for r in rs]), med([r["idle_cpu_pct"] for r in rs]),
                      len(rs))
    b, c = row["before"], row["copies"]
    print(f"{where}: key->picture median {b[0]:.2f} ms before, {c[0]:.2f} ms with copies "
          f"({(c[0] / b[0] - 1) * 100:+.1f}%); idle CPU {b[1]:.3f}% before, {c[1]:.3f}% "
          f"with copies ({c[1] - b[1]:+.3f} points); {b[2]} + {c[2]} runs")
ms = sorted(float(x) for x in open(sys.argv[2]) if x.strip())
if ms:
    print(f"one copy (host time): min {ms[0]:.2f} ms, median {statistics.median(ms):.2f} ms, "
          f"max {ms[-1]:.2f} ms over {len(ms)} copies")
PY
