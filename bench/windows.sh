#!/usr/bin/env bash
# The window figures of the Windows build under wine beside the Linux build,
# in the same run: start-up to the main screen, key -> changed picture and
# idle CPU, measured from outside by bench/probe.py (XTest keys, the window's
# pixels). Each round runs the Linux qzx, then qzx.exe under wine, one after
# the other in one virtual X display, wine's server and services already up
# (as on a Windows machine that is running). Prints min / median / max of
# ROUNDS runs (default 5); the JSON lines go to RESULTS.
#   bench/windows.sh WINDOWS_DIR NATIVE_BUILD RESULTS [ROUNDS]
# Wine is not Windows: these are wine's figures on this machine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
win="$(cd "$1" && pwd)"
native="$(cd "$2" && pwd)"
results="$3"
rounds="${4:-5}"
py=/usr/bin/python3  # the system's, which has python3-xlib

if [ -z "${QZX_BENCH_DISPLAY:-}" ]; then
  QZX_BENCH_DISPLAY=1 exec bash "$root/tests/support/xvfb.sh" bash "$0" "$@"
fi
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
server="$(dirname "$wine")/wineserver"
export WINEPREFIX="${WINEPREFIX:-$root/build/wine}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1
"$server" -w
"$server" -p
trap '"$server" -k 2>/dev/null || true' EXIT
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

work="$(mktemp -d)"
trap 'rm -rf "$work"; "$server" -k 2>/dev/null || true' EXIT
: >"$results"
for round in $(seq "$rounds"); do
  for subject in linux wine; do
    dir="$work/$subject-$round"
    mkdir -p "$dir"
    if [ "$subject" = linux ]; then cmd=("$native/qzx"); else cmd=("$wine" "$win/qzx.exe"); fi
    if (cd "$dir" && "$py" "$here/probe.py" --start-key Return --keys Right:Left --idle 10 \
      -- "${cmd[@]}" >"$dir/out.json" 2>"$dir/err.txt"); then
      "$py" -c 'import json,sys; d=json.load(open(sys.argv[1])); d["subject"]=sys.argv[2]; print(json.dumps(d))' \
        "$dir/out.json" "$subject" >>"$results"
    else
      echo "windows bench: $subject, round $round failed: $(tail -n1 "$dir/err.txt")" >&2
    fi
  done
  echo "windows bench: round $round of $rounds done" >&2
done

"$py" - "$results" <<'PY'
import json, statistics, sys
runs = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
def mmm(vs):
    vs = [v for v in vs if v is not None]
    if not vs:
        return "-"
    return " / ".join(f"{v:.1f}" for v in (min(vs), statistics.median(vs), max(vs)))
print("| figure (min / median / max) | qzx on Linux | qzx.exe under wine |")
print("|---|---|---|")
rows = [("start-up to the main screen, ms", lambda r: r.get("startup_ms")),
        ("key -> picture, median of 30 presses, ms",
         lambda r: statistics.median(r["latency_ms"]) if r.get("latency_ms") else None),
        ("idle CPU over 10 s, %", lambda r: r.get("idle_cpu_pct"))]
for name, f in rows:
    cells = [mmm([f(r) for r in runs if r["subject"] == s]) for s in ("linux", "wine")]
    print(f"| {name} | {cells[0]} | {cells[1]} |")
print(f"({sum(r['subject'] == 'linux' for r in runs)} and {sum(r['subject'] == 'wine' for r in runs)} runs)")
PY
