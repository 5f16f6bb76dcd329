#!/usr/bin/env bash
# Runs the editor's window under a virtual X display and checks how it ends:
#   window.sh QZX alt-x         Alt+X at the main screen: status 0
#   window.sh QZX close-unsaved a plot, then closing the window (SIGTERM, which
#                               SDL delivers as a close) asks first; closing
#                               again changes nothing; "yes" ends with status 0
#   window.sh QZX no-display    without a display: a message and a failure status
# Exits 77 (skipped) when there is no Xvfb.
set -u
qzx="$1"
mode="$2"

if [ "$mode" = no-display ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$qzx" 2>"${TMPDIR:-/tmp}/qzx-no-display.$$"
  status=$?
  message=$(grep -c '^qzx:' "${TMPDIR:-/tmp}/qzx-no-display.$$")
  rm -f "${TMPDIR:-/tmp}/qzx-no-display.$$"
  echo "without a display the editor ended with status $status"
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && [ "$message" -gt 0 ]
  exit
fi

if [ "${3:-}" != "--inside" ]; then
  if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed (apt-get install xvfb xauth xdotool)"
    exit 77
  fi
  command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
  [ -x "$qzx" ] || { echo "no editor at $qzx"; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$qzx" "$mode" --inside
fi

"$qzx" &
pid=$!
fail() {
  echo "$1"
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
}
running() { kill -0 "$pid" 2>/dev/null; }

win=""
for _ in $(seq 100); do
  win=$(xdotool search --name '^QZX$' 2>/dev/null | head -n1)
  [ -n "$win" ] && break
  running || break
  sleep 0.1
done
[ -n "$win" ] || fail "the editor's window did not appear"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 3.5  # past the title picture: the main loop is running

case "$mode" in
  alt-x)
    xdotool keydown alt keydown x
    sleep 0.3
    xdotool keyup x keyup alt
    ;;
  close-unsaved)
    xdotool key space
    sleep 0.3
    kill -TERM "$pid"
    sleep 1
    running || fail "closing with unsaved work ended the editor without asking"
    kill -TERM "$pid"
    sleep 1
    running || fail "closing again while the question is up ended the editor"
    xdotool key Right
    sleep 0.2
    xdotool key Return
    ;;
  *) fail "unknown mode $mode" ;;
esac

for _ in $(seq 50); do
  if ! running; then
    wait "$pid"
    status=$?
    echo "the editor ended with status $status"
    exit "$status"
  fi
  sleep 0.1
done
fail "the editor did not end within 5 seconds"
