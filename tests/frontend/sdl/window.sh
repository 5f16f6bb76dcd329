#!/usr/bin/env bash
# Runs the editor's window under a virtual X display and checks how it ends:
#   window.sh QZX alt-x         Alt+X at the main screen: status 0
#   window.sh QZX close-MODE[-unsaved]
#                               a close request (WM_DELETE_WINDOW, as a window
#                               manager sends it) in the main screen, the sheet
#                               editor or the save dialog (MODE main, sheet,
#                               dialog) ends at once with status 0; after a plot
#                               it asks first, another close or Esc changes
#                               nothing, Q quits with status 0
#   window.sh QZX signal-TERM|signal-INT
#                               after a plot the signal ends the editor without
#                               asking, with status 128 + the signal's number
#   window.sh QZX term-saving   SIGTERM right after a save starts leaves no
#                               temporary or half-written file
#   window.sh QZX early-key     Enter the moment the window appears skips the
#                               title: a plot 1.2 s later, long before the title
#                               would end by itself, is on the main screen, so
#                               a close request asks; Q quits with status 0
#   window.sh QZX quit-burst    after a plot, keys sent back to back with Alt+X
#                               reach its question: Alt+X Enter answers "no"
#                               (the picture is as before), Alt+X Right Enter
#                               "yes" (status 0)
#   window.sh QZX no-display    without a display: a message and a failure status
#   window.sh QZX long-path     installed where the interface files' directory
#                               is too long for the editor's field: says so and
#                               fails, running nothing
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
  if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed (apt-get install xvfb xdotool)"
    exit 77
  fi
  command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
  if [ "$mode" = quit-burst ] && ! command -v import >/dev/null; then
    echo "SKIP: ImageMagick's import is not installed"
    exit 77
  fi
  [ -x "$qzx" ] || { echo "no editor at $qzx"; exit 1; }
  exec bash "$(dirname "$0")/../../support/xvfb.sh" bash "$0" "$qzx" "$mode" --inside
fi

work="$(mktemp -d)"
frames="$(mktemp)"  # the window's frame log (QZX_FRAME_LOG), outside the editor's directory
trap 'rm -rf "$work" "$frames"' EXIT
if [ "$mode" = long-path ]; then
  # qzx pointed away from its interface files finds them beside itself, in a
  # directory whose DOS path is longer than 127 characters.
  mkdir "$work/ini"
  cp "$qzx" "$(dirname "$qzx")/qzxini" "$work/ini/"
  (cd "$work/ini" && ./qzxini 'C:\NOWHERE\' >/dev/null) || { echo "qzxini did not set the directory"; exit 1; }
  deep="$work"
  for _ in $(seq 15); do deep="$deep/abcdefgh"; done
  mkdir -p "$deep"
  cp "$work/ini/qzx" "$(dirname "$qzx")"/fonts/QZX31*.FNT "$deep/"
  (cd "$work" && XDG_STATE_HOME="$work/state" timeout 20 "$deep/qzx" 2>"$work/err")
  status=$?
  cat "$work/err"
  [ "$status" -eq 1 ] || { echo "status $status, not 1"; exit 1; }
  grep -q "^qzx: font directory $deep is longer than 127 characters" "$work/err" ||
    { echo "no message naming the directory that is too long"; exit 1; }
  exit 0
fi
here="$(cd "$(dirname "$0")" && pwd)"
(cd "$work" && QZX_FRAME_LOG="$frames" exec "$qzx") &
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
if [ "$mode" = early-key ]; then
  xdotool key Return
  sleep 1.2
else
  # Past the title picture: the window has presented the main screen (a
  # picture other than the first, shown after the title's 50 ticks of
  # 54.9 ms), which it does when the editor waits in its main loop.
  main_screen_shown() {
    awk 'NR == 1 { first = $2 } $2 != first && $3 >= 50 * 54925494 { found = 1 }
         END { exit !found }' "$frames"
  }
  for _ in $(seq 300); do
    main_screen_shown && break
    running || fail "the editor ended before its main screen showed"
    sleep 0.05
  done
  main_screen_shown || fail "the main screen did not show within 15 s"
fi
# SDL may have replaced the window it made first: take the one there now.
win=$(xdotool search --name '^QZX$' 2>/dev/null | tail -n1)
[ -n "$win" ] || fail "the editor's window went away"
xdotool windowfocus --sync "$win" 2>/dev/null || true

close_request() { python3 "$here/close_request.py" "$win" || fail "no close request sent"; }
ends_with() {  # ends_with STATUS [SECONDS]: the editor ends within SECONDS (10) with STATUS
  local limit="${2:-10}"
  for _ in $(seq $((limit * 10))); do
    if ! running; then
      wait "$pid"
      got=$?
      echo "the editor ended with status $got"
      [ "$got" -eq "$1" ] || { echo "expected status $1"; exit 1; }
      return
    fi
    sleep 0.1
  done
  fail "the editor did not end within $limit seconds"
}
still_running() { sleep 0.8; running || fail "$1"; }
to_mode() {
  case "$1" in
    sheet) xdotool key p; sleep 0.5 ;;
    dialog) xdotool key p; sleep 0.5; xdotool key s; sleep 0.5 ;;
  esac
}

case "$mode" in
  close-main | close-sheet | close-dialog)
    to_mode "${mode#close-}"
    close_request
    ends_with 0
    exit 0
    ;;
  close-main-unsaved | close-sheet-unsaved | close-dialog-unsaved)
    xdotool key space
    sleep 0.3
    m="${mode#close-}"
    to_mode "${m%-unsaved}"
    close_request
    still_running "closing with unsaved work ended the editor without asking"
    close_request
    still_running "closing again while the question is up ended the editor"
    xdotool key Escape
    still_running "going back from the question ended the editor"
    close_request
    still_running "the question did not come back"
    xdotool key q
    ends_with 0
    exit 0
    ;;
  early-key)
    xdotool key space
    sleep 0.3
    close_request
    still_running "the plot did not reach the main screen: the early Enter was lost"
    xdotool key q
    ends_with 0
    exit 0
    ;;
  signal-TERM | signal-INT)
    xdotool key space
    sleep 0.3
    kill -"${mode#signal-}" "$pid"
    [ "$mode" = signal-TERM ] && ends_with 143 || ends_with 130
    exit 0
    ;;
  term-saving)
    xdotool key space p
    sleep 0.5
    xdotool key s
    sleep 0.3
    xdotool type --delay 30 tapsave
    xdotool key Return
    sleep 0.2
    xdotool key Return
    kill -TERM "$pid"
    ends_with 143
    ls -la "$work"
    if ls "$work" | grep -qi 'qzxtmp'; then echo "a temporary file was left behind"; exit 1; fi
    for f in "$work"/*; do
      [ -e "$f" ] || continue
      size=$(stat -c %s "$f")
      [ "$size" -eq 64780 ] || { echo "a half-written file was left: $f ($size bytes)"; exit 1; }
    done
    exit 0
    ;;
  quit-burst)
    xdotool key space
    sleep 0.5
    shot() { import -window "$win" rgb:- | md5sum; }
    before=$(shot)
    xdotool key --delay 0 alt+x Return
    sleep 1
    [ "$(shot)" = "$before" ] || fail "the Enter sent right after Alt+X did not answer the question"
    xdotool key --delay 0 alt+x Right Return
    ends_with 0 5
    exit 0
    ;;
  alt-x)
    xdotool keydown alt keydown x
    sleep 0.3
    xdotool keyup x keyup alt
    ends_with 0 5
    exit 0
    ;;
  *) fail "unknown mode $mode" ;;
esac
