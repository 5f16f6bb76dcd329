#!/usr/bin/env bash
# The window figures of QZX beside two peer editors from Debian (mtPaint and
# GrafX2), measured from outside by bench/probe.py under virtual X displays:
# start-up, key to changed picture, idle CPU over 20 s, CPU while a key is
# held, peak memory and threads. Every subject runs ROUNDS times (default 5);
# the subjects of one round run at the same time, each on a display of its
# own. Prints one JSON line per run to the file RESULTS. SUBJECTS (an
# extended regular expression, default all) picks subjects by name, e.g.
# 'qzx (main screen|sheet editor)' for a session with and without --record.
#   [SUBJECTS=RE] [QUICK=1] bench/window.sh QZX RESULTS [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
qzx="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
results="$2"
rounds="${3:-5}"

# The peers and the probe's library are installed here, not by setup.sh: the
# build and the tests do not need them.
# name | probe options | command
# The sheet editor's keys are measured with the stamp blinking slowly (=
# forty times: blink_ticks 50, so a blink seldom meets a key), its idle CPU
# at the default blink (- forty times: blink_ticks 10, 1.8 blinks a second).
# QUICK=1 (CI's log): fewer presses, 5 s idle (at blink_ticks 50), a 3 s hold.
slow="--setup p$(printf ',equal%.0s' $(seq 40))"
if [ -n "${QUICK:-}" ]; then
  slow="$slow --presses 16 --idle 5 --hold 3"
else
  slow="$slow --idle-setup $(printf 'minus,%.0s' $(seq 40))"
fi
subjects=(
  "qzx main screen|--start-key Return --keys Right:Left|$qzx"
  "qzx main screen, recording|--start-key Return --keys Right:Left|$qzx --record session.txt"
  "qzx sheet editor|--start-key Return $slow --keys Right:Left|$qzx"
  "qzx sheet editor, recording|--start-key Return $slow --keys Right:Left|$qzx --record session.txt"
  "qzx dialog|--start-key Return --setup c --keys Right:Left|$qzx"
  "qzx with SDL renderer|--start-key Return --setup Return --keys Right:Left|env QZX_RENDER=renderer $qzx"
  "mtPaint|--keys bracketright:bracketleft,Right:Left|mtpaint"
  "GrafX2|--setup Escape --keys bracketright:bracketleft,Next:Prior|grafx2"
)
if [ -n "${SUBJECTS:-}" ]; then
  picked=()
  for s in "${subjects[@]}"; do
    [[ "${s%%|*}" =~ ^(${SUBJECTS})$ ]] && picked+=("$s")
  done
  subjects=("${picked[@]}")
fi
peers=()
for s in "${subjects[@]}"; do
  case "$s" in mtPaint*) peers+=(mtpaint) ;; GrafX2*) peers+=(grafx2) ;; esac
done

need=()
for pkg in "${peers[@]}" python3-xlib xvfb xdotool; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ "${#need[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi
py=/usr/bin/python3  # the system's, which has python3-xlib

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/rounds.sh
. "$here/rounds.sh"
run_rounds "window bench" "$results" "$rounds"
