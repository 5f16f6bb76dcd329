#!/usr/bin/env bash
# Builds the Debian package, extracts it into a fresh root and checks its
# files and dependencies; then, with that root laid over /usr in a private
# mount namespace, starts the packaged qzx from another directory under a
# virtual X display and quits it with Alt+X: it must find its interface files
# in /usr/share/qzx and end with status 0.
#   package.sh BUILD_DIR WINDOW_SH
# Exits 77 (skipped) without dpkg-deb, or when no mount namespace can be made.
set -euo pipefail
build="$1"
window_sh="$2"
command -v dpkg-deb >/dev/null || { echo "SKIP: no dpkg-deb"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target package >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; exit 1; }
deb=$(ls -t "$build"/qzx_*.deb | head -n1)
root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in bin/qzx bin/qzxini bin/qzx-replay bin/qzx-convert share/qzx/QZX31.FNT \
         share/qzx/QZX31TIT.FNT share/man/man1/qzx.1.gz share/man/man1/qzx-replay.1.gz \
         share/man/man1/qzxini.1.gz share/man/man1/qzx-convert.1.gz \
         share/doc/qzx/copyright share/doc/qzx/changelog.gz share/applications/qzx.desktop; do
  [ -e "$root/usr/$f" ] || { echo "not in the package: $f"; exit 1; }
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/qzx.png"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || { echo "bad icon $icon"; exit 1; }
done
grep -q '^Exec=qzx$' "$root/usr/share/applications/qzx.desktop"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ "$depends" == *libsdl2* && "$depends" == *libc6* ]] || { echo "dependencies not computed"; exit 1; }
# qzx-convert links the system's libraries, so their fixes reach it.
[[ "$depends" == *libpng16* && "$depends" == *libgif* ]] ||
  { echo "qzx-convert's libraries are not dependencies"; exit 1; }
# The packaged editor names the package's fonts.
(cd "$root/usr/bin" && ./qzxini) | grep -qF 'C:\USR\SHARE\QZX\' || { echo "font directory not /usr/share/qzx"; exit 1; }
if ! unshare -m true 2>/dev/null; then
  echo "SKIP: no private mount namespace for starting the packaged qzx"
  exit 77
fi
mkdir "$work/elsewhere"
cd "$work/elsewhere"
unshare -m bash -c 'mount -t overlay overlay -o "lowerdir=$1/usr:/usr" /usr &&
                    bash "$2" /usr/bin/qzx alt-x' _ "$root" "$window_sh"
