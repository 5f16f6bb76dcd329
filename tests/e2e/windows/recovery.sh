#!/usr/bin/env bash
# Recovery copies of qzx.exe under wine, in the virtual X display of DISPLAY,
# driven through XTest (xdotool):
#   recovery.sh WINDOWS_DIR NATIVE_BUILD
# qzx.exe lies in a folder named with a blank and a letter outside ASCII,
# its interface files beside it. A plot and a stamp, then kill -9: the copy is in %LOCALAPPDATA%\QZX. A new
# start asks; Enter recovers: the picture is the native qzx-replay's after the
# same keys, and saved from the sheet editor it is the file the native build
# writes after the same keys. With new unsaved work in the first, a second
# qzx.exe started beside it does not offer the first's copy (it is locked),
# refuses a damaged copy (one line, set aside as .refused) and keeps a copy
# of its own.
set -u
win="$1"
native="$2"
here="$(cd "$(dirname "$0")" && pwd)"
wine="${WINE:-wine64}"
work="$(mktemp -d)"
pids=()
state=""
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
  [ -z "$state" ] || rm -rf "$state"
}
trap cleanup EXIT
# The zip as unpacked into a folder with a blank and a letter outside ASCII.
prog="$work/QZX Zoë 3"
mkdir "$prog" "$work/start"
cp "$win/qzx.exe" "$win/QZX31.FNT" "$win/QZX31TIT.FNT" "$prog/"
local_app="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local 2>/dev/null | head -n1)"
[ -n "$local_app" ] || { echo "no AppData\\Local in the wine prefix"; exit 1; }
state="$local_app/QZX"
rm -rf "$state"

fail() {
  echo "FAIL: $1"
  exit 1
}
copies() { ls "$state" 2>/dev/null | grep -c '\.qzxr$'; }

# Starts qzx.exe in the start directory; sets pid and w (its new window).
start() {
  local known
  known=" $(xdotool search --name '^QZX$' 2>/dev/null | tr '\n' ' ') "
  (cd "$work/start" && exec "$wine" "$prog/qzx.exe" 2>>"$work/stderr") &
  pid=$!
  pids+=("$pid")
  w=""
  for _ in $(seq 300); do
    for id in $(xdotool search --name '^QZX$' 2>/dev/null); do
      [[ "$known" == *" $id "* ]] || w="$id"
    done
    [ -n "$w" ] && break
    kill -0 "$pid" 2>/dev/null || fail "qzx.exe ended at its start: $(cat "$work/stderr")"
    sleep 0.1
  done
  [ -n "$w" ] || fail "the window did not appear"
  sleep 1
}
keys() {
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
}
wait_copies() {  # N: until N copies are there
  for _ in $(seq 60); do
    [ "$(copies)" -eq "$1" ] && return 0
    sleep 0.1
  done
  fail "$(copies) copies in $state, not $1: $(ls "$state")"
}

# The same keys in the native build, headless: its picture and its file.
cat >"$work/native.txt" <<'EOF'
wait 3000
tap Enter
wait 500
tap Space
tap Right
tap Space
tap P
wait 500
tap Space
tap Esc
wait 1000
shot recovered.png
tap P
wait 500
tap S
wait 500
type rec
tap Enter
wait 500
tap Enter
wait 1500
EOF
mkdir "$work/native"
(cd "$work/native" && "$native/qzx-replay" "$work/native.txt" >/dev/null)
native_file="$work/native/$(ls "$work/native" | grep -i '^rec\.qzx$')"
[ -f "$native_file" ] || fail "the native build saved no REC.QZX"

# The first session, killed with its work unsaved.
start
keys Return
sleep 1
keys space Right space p
sleep 0.5
keys space Escape
wait_copies 1
kill -9 "$pid"
wait "$pid" 2>/dev/null
echo "killed with a copy: $(ls "$state" | tr '\n' ' ')"

# A new start asks; Enter recovers.
start
keys Return
sleep 1.5
QZX_E2E="$here/.." /usr/bin/python3 - "$w" "$work/window.png" "$work/native/recovered.png" <<'EOF' || fail "the recovered picture is not the native build's"
import os, sys
sys.path.insert(0, os.path.join(os.environ["QZX_E2E"]))
from window_work import capture_320x200
import scenario
got = capture_320x200(sys.argv[1], sys.argv[2])
w, h, want = scenario.png_rgb(sys.argv[3])
differ = sum(1 for i in range(0, len(want), 3) if got[i:i + 3] != want[i:i + 3])
print(f"recovered picture: {differ} of 64000 pixels differ from the native build's")
sys.exit(1 if differ else 0)
EOF
[ "$(copies)" -eq 1 ] || fail "after recovering, $(copies) copies"

# The recovered work saved from the sheet editor.
keys p
sleep 0.5
keys s
sleep 0.5
xdotool type --delay 100 rec
sleep 0.3
keys Return
sleep 0.5
keys Return
for _ in $(seq 50); do
  ls "$work/start" | grep -qi '^rec\.qzx$' && break
  sleep 0.2
done
saved="$(ls "$work/start" | grep -i '^rec\.qzx$')"
[ -n "$saved" ] || fail "no REC.QZX saved: $(ls "$work/start")"
cmp -s "$work/start/$saved" "$native_file" || fail "the saved file differs from the native build's"
wait_copies 0  # saved: its copy is gone
echo "recovered work saved: $saved equals the native build's"
keys Escape space  # unsaved again: a copy again
wait_copies 1

# A second qzx.exe at once, with a damaged copy waiting.
head -c 100 /dev/urandom >"$state/damaged.qzxr"
: >"$work/stderr"
start
keys Return
sleep 1
keys space
wait_copies 2
grep -q 'damaged.qzxr refused' "$work/stderr" || fail "no refusal of the damaged copy: $(cat "$work/stderr")"
[ -f "$state/damaged.qzxr.refused" ] || fail "the damaged copy was not set aside"
echo "two at once: $(copies) copies; $(grep -c refused "$work/stderr") refusal"

