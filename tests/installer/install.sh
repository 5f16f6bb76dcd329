#!/usr/bin/env bash
# Installs the build into a fresh prefix whose path has a blank, then starts
# the installed editor from another directory under a virtual X display and
# quits it with Alt+X: it must find its interface files and end with status 0.
#   install.sh BUILD_DIR WINDOW_SH
set -euo pipefail
build="$1"
window_sh="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/my prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for f in bin/qzx bin/qzxini bin/qzx-replay bin/qzx-convert share/qzx/QZX31.FNT \
         share/qzx/QZX31TIT.FNT share/doc/qzx/copyright; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; cat "$work/install.log"; exit 1; }
done
# The installed editor names the installed fonts, not the build's.
(cd "$prefix/bin" && ./qzxini) | grep -q 'SHARE\\QZX\\' || { echo "font directory not set"; exit 1; }
mkdir "$work/elsewhere"
cd "$work/elsewhere"
bash "$window_sh" "$prefix/bin/qzx" alt-x
