#!/usr/bin/env bash
# Makes the screenshots of the documentation with the headless editor:
#   docs/make-screenshots.sh BUILD_DIR [OUT_DIR]
# BUILD_DIR holds a built qzx-replay; the pictures go to OUT_DIR (default: the
# folder of this script): main-screen.png, a glyph drawn in the edit window,
# sheet-editor.png, the glyph stamped on the sheet with three marks,
# colour-change.png, the colour change window over the main screen, and
# first-drawing.png, the README's first drawing in ten keys.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(cd "${2:-$(dirname "$0")}" && pwd)"
replay="$build/qzx-replay"
[ -x "$replay" ] || { echo "no qzx-replay in $build" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# N taps of one key.
taps() { for _ in $(seq "$2"); do echo "tap $1"; done; }
# Colour change: C, the marker moved by (right, down) over the colour table, Enter.
colour() { echo "tap C"; taps Right "$1"; taps Down "$2"; echo "tap Enter"; }
# A line of the cell: Space held while the cursor moves N steps.
line() { echo "press Space"; taps "$1" "$2"; echo "release Space"; }

{
  echo "wait 4000"
  colour 8 2             # colour 40
  taps Right 4; taps Down 4
  line Right 23; line Down 23; line Left 23; line Up 23
  taps Right 6; taps Down 6
  line Right 11; line Down 11; line Left 11; line Up 11
  colour 4 0             # colour 44
  taps Right 8; taps Down 8
  for _ in $(seq 9); do line Right 1; line Down 1; done   # a staircase tail
  echo "wait 300"
  echo "shot $out/main-screen.png"

  # The sheet editor: four stamps, the first three marked, the cursor moved on.
  echo "tap P"; echo "wait 500"
  echo "tap Space"; echo "tap M"
  taps Right 10; echo "tap Space"; echo "tap M"
  taps Right 10; echo "tap Space"; echo "tap M"
  taps Down 10; echo "tap Space"
  taps Down 10; taps Right 20
  echo "wait 300"
  echo "shot $out/sheet-editor.png"
  echo "tap Esc"; echo "wait 300"
} >"$work/script.txt"

# The README's first drawing in ten keys: C, Down, Down, Enter (colour 32),
# then Space held while Right five times draws a line of six pixels.
{
  echo "wait 4000"
  echo "tap C"; echo "wait 300"; taps Down 2
  echo "shot $out/colour-change.png"
  echo "tap Enter"; echo "wait 300"
  line Right 5
  echo "wait 300"
  echo "shot $out/first-drawing.png"
} >"$work/first.txt"

# The editor still runs at the end of the scripts (work unsaved): status 124.
for script in script first; do
  status=0
  (cd "$work" && "$replay" "$work/$script.txt" >/dev/null) || status=$?
  if [ "$status" -ne 124 ]; then
    echo "qzx-replay ended with status $status ($script)" >&2
    exit 1
  fi
done
echo "wrote main-screen.png, sheet-editor.png, colour-change.png and first-drawing.png in $out"
