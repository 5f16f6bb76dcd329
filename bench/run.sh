#!/usr/bin/env bash
# Prints the performance figures of the front ends:
#   (a) how many seconds of virtual time qzx-replay runs per wall second
#       while the editor idles in its main loop (goal: at least 100);
#   (b) the CPU that qzx takes in its window while idle, over 10 s under a
#       virtual X display (goal: under 3% of one core);
#   (c) start-up to the main screen and key press to changed picture in the
#       window (bench/latency.sh).
#   bench/run.sh [BUILD_DIR]    (default build/release; builds what it needs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
if [ ! -x "$build/qzx-replay" ] || [ ! -x "$build/qzx" ]; then
  BUILD_DIR="$build" "$root/scripts/build.sh"
fi
build="$(cd "$build" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# (a) 60 s of idling after the title, then Alt+X.
idle_ms=60000
printf 'wait %d\npress Alt\ntap X\nrelease Alt\nwait 500\n' "$idle_ms" >"$work/idle.txt"
start=$(date +%s%N)
(cd "$work" && "$build/qzx-replay" idle.txt)
end=$(date +%s%N)
awk -v v="$idle_ms" -v ns="$((end - start))" 'BEGIN {
  wall = ns / 1e9; virt = (v + 560) / 1000
  printf "replay: %.1f s of virtual time in %.3f s: ratio %.0f (goal >= 100)\n", virt, wall, virt / wall }'

# (b) idle CPU of the window.
if ! command -v xvfb-run >/dev/null; then
  echo "window: skipped, Xvfb is not installed"
  exit 0
fi
cat >"$work/window.sh" <<'INNER'
set -eu
"$1" 2>/dev/null &
pid=$!
sleep 4  # past the title picture
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(ticks); w0=$(date +%s%N)
sleep 10
t1=$(ticks); w1=$(date +%s%N)
kill -TERM "$pid"; wait "$pid" || true
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v ns="$((w1 - w0))" 'BEGIN {
  printf "window: %.2f%% of one core while idle over %.1f s (goal < 3%%)\n", 100 * (t / hz) / (ns / 1e9), ns / 1e9 }'
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/window.sh" "$build/qzx"

# (c) start-up and key-to-picture latency of the window.
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/bench/latency.sh" "$build/qzx"
