#!/usr/bin/env bash
# The Windows build under wine64, beside the native build:
#   tests/e2e/windows/run.sh WINDOWS_DIR NATIVE_BUILD [PART...]
# Parts (all by default): replay (the differential scripts, byte-identical to
# the golden list of the native build), drives (the DOS disk over Windows:
# drive letters, current directories, aliases, binary files), options
# (--help, --version of the four programs, their resources), names (a folder
# of any letters, files of any names, *.pcx), convert (round trips equal to the
# native qzx-convert's), qzxini (shows and sets qzx.exe's font directory),
# window (qzx.exe in a virtual X display, driven by XTest), recovery (kill -9,
# the copy recovered to the native build's picture and file, two at once, a
# damaged copy refused). One wine prefix
# under build/ (WINEPREFIX), booted once.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
win="$(cd "$1" && pwd)"
native="$(cd "$2" && pwd)"
shift 2
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(replay drives options names convert qzxini window recovery)

# Everything under one virtual X display of its own: wine's services, started
# with the first program, keep the display they found.
if [ -z "${QZX_WINE_DISPLAY:-}" ]; then
  QZX_WINE_DISPLAY=1 exec bash "$root/tests/support/xvfb.sh" bash "$0" "$win" "$native" "${parts[@]}"
fi

wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
[ -x "$wine" ] || { echo "run.sh: wine64 is not installed (scripts/setup.sh --windows)"; exit 1; }
export WINE="$wine"
export WINEPREFIX="${WINEPREFIX:-$root/build/wine}"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  start=$SECONDS
  "$wine" wineboot -i >/dev/null 2>&1
  echo "windows tests: wine prefix made in $((SECONDS - start)) s"
fi

# One wine server for every run (it would otherwise stop and start between
# programs); stopped at the end.
# The services wine starts with the first program stay with the server: they
# are started here, away from the pipes the checks read.
server="$(dirname "$wine")/wineserver"
"$server" -w  # the one that made the prefix, if it still runs
"$server" -p
trap '"$server" -k 2>/dev/null || true' EXIT
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

failed=0
for part in "${parts[@]}"; do
  start=$SECONDS
  case "$part" in
    replay)
      python3 "$root/tests/differential/run.py" --replay "$win/qzx-replay.exe" --fonts "$win" \
        --shim "$native/tests/libfixed_disk.so" --runner "$wine" \
        --check "$root/tests/differential/golden.txt" || status=$? ;;
    drives | options | names | convert | qzxini)
      python3 "$here/check.py" "$part" "$win" "$native" || status=$? ;;
    window)
      bash "$here/window.sh" "$win" || status=$? ;;
    recovery)
      bash "$here/recovery.sh" "$win" "$native" || status=$? ;;
    *) echo "run.sh: unknown part $part"; exit 2 ;;
  esac
  if [ "${status:-0}" -ne 0 ]; then
    echo "windows tests: $part FAILED ($((SECONDS - start)) s)"
    failed=1
  else
    echo "windows tests: $part passed ($((SECONDS - start)) s)"
  fi
  unset status
done
exit $failed
