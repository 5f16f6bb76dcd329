#!/usr/bin/env bash
# Runs a command under a virtual X display of its own:
#   xvfb.sh [-s "SERVER ARGS"] COMMAND...
# Xvfb picks a free display number itself (-displayfd), so runs started at
# the same moment never collide, as two `xvfb-run -a` can. XDG_STATE_HOME
# points into the run's own folder.
set -u
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args="$2"
  shift 2
fi
work="$(mktemp -d)"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$work/display" 2>"$work/log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "xvfb.sh: Xvfb did not start" >&2
  cat "$work/log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
# The window's recovery copies stay with the run: one test's unsaved work is
# never offered to the next, nor left in the user's state directory.
export XDG_STATE_HOME="$work/state"
# The server answers its first client before the command starts, so a slow
# start on a loaded machine is not taken for a missing display.
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
"$@"
