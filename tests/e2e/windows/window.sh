#!/usr/bin/env bash
# qzx.exe under wine in the virtual X display of DISPLAY (tests/support/xvfb.sh),
# driven through XTest (xdotool):
#   window.sh WINDOWS_DIR
# Its interface files are found through the font directory qzxini.exe set,
# a folder with blanks and a letter outside ASCII (none lie beside this copy). The window appears and leaves the title for
# the main screen on Enter; a plot there makes closing ask (the editor still
# runs); Esc goes back; the sheet editor's save writes the typed name into
# the directory the program was started in; closing then ends it at once
# with status 0.
set -u
win="$1"
here="$(cd "$(dirname "$0")" && pwd)"
wine="${WINE:-wine64}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fonts="$work/My Fonts ë"
mkdir "$work/start" "$fonts"
cp "$win/qzx.exe" "$win/qzxini.exe" "$work/"
cp "$win/QZX31.FNT" "$win/QZX31TIT.FNT" "$fonts/"
(cd "$work" && "$wine" qzxini.exe "Z:${fonts//\//\\}" >/dev/null) ||
  { echo "qzxini.exe could not set the font directory"; exit 1; }

(cd "$work/start" && exec "$wine" ../qzx.exe) &
pid=$!
fail() {
  echo "$1"
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
}
running() { kill -0 "$pid" 2>/dev/null; }

w=""
for _ in $(seq 300); do
  w=$(xdotool search --name '^QZX$' 2>/dev/null | tail -n1)
  [ -n "$w" ] && break
  running || break
  sleep 0.1
done
[ -n "$w" ] || fail "the editor's window did not appear"
xdotool windowfocus --sync "$w" 2>/dev/null || true
sleep 0.5
xdotool key Return  # past the title
sleep 1
w=$(xdotool search --name '^QZX$' 2>/dev/null | tail -n1)
xdotool windowfocus --sync "$w" 2>/dev/null || true

close_request() { python3 "$here/../../frontend/sdl/close_request.py" "$w" || fail "no close request sent"; }
still_running() { sleep 1; running || fail "$1"; }

xdotool key space
sleep 0.5
close_request
still_running "closing with unsaved work ended the editor without asking"
xdotool key Escape
still_running "going back from the question ended the editor"

# The sheet editor (P), its save (S), a name, Enter, Enter: saved as .qzx.
xdotool key p
sleep 0.7
xdotool key s
sleep 0.7
xdotool type --delay 60 winsave
sleep 0.3
xdotool key Return
sleep 0.7
xdotool key Return
for _ in $(seq 50); do
  ls "$work/start" | grep -qi '^winsave\.qzx$' && break
  sleep 0.2
done
saved=$(ls "$work/start" | grep -i '^winsave\.qzx$')
[ -n "$saved" ] || fail "no WINSAVE.QZX in the start directory: $(ls "$work/start")"
size=$(stat -c %s "$work/start/$saved")
[ "$size" -eq 64780 ] || fail "$saved has $size bytes, not 64780"
ls "$work/start" | grep -qi qzxtmp && fail "a temporary file was left behind"
echo "saved $saved ($size bytes)"

sleep 0.5
xdotool key Escape  # back to the main screen
sleep 0.5
close_request
for _ in $(seq 100); do
  if ! running; then
    wait "$pid"
    status=$?
    echo "the editor ended with status $status"
    [ "$status" -eq 0 ]
    exit
  fi
  sleep 0.1
done
fail "closing after the save did not end the editor"
