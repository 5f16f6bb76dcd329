#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: Debian's
# lintian reports no error and no warning (an override needs a reason on the
# line above it), the desktop entry passes desktop-file-validate, the
# AppStream metadata passes appstreamcli (offline) and names screenshots that
# are in docs/. Then the packaged, stripped qzx is accepted by the packaged
# qzxini, and the packaged qzx-replay runs on the packaged interface files.
#   package_lint.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when a checker is missing (scripts/setup.sh --test
# installs them).
set -euo pipefail
build="$1"
source="$2"
for tool in dpkg-deb lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/setup.sh --test)"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target package >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; exit 1; }
deb="$build/qzx_$(sed -n '1s/^qzx (\([^)]*\)).*/\1/p' "$source/packaging/changelog")_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no package $deb"; exit 1; }
root="$work/root"
dpkg-deb -x "$deb" "$root"
fail=0

echo "== lintian =="
status=0
lintian --no-cfg --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || status=$?
grep -v 'root privileges' "$work/lintian" || true
if [ $status -ne 0 ] || grep -q '^[EW]: ' "$work/lintian"; then
  echo "lintian reports errors or warnings (status $status)"
  fail=1
fi
for overrides in "$root"/usr/share/lintian/overrides/*; do
  [ -e "$overrides" ] || continue
  awk '!/^#/ && NF && prev !~ /^#/ { print FILENAME ": override without a reason: " $0; bad = 1 }
       { prev = $0 } END { exit bad }' "$overrides" || fail=1
done

echo "== desktop-file-validate =="
desktop-file-validate "$root/usr/share/applications/qzx.desktop" || fail=1

echo "== appstreamcli =="
appstreamcli validate-tree --no-net "$root" || fail=1
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || { echo "no metainfo in the package"; exit 1; }
shots=$(sed -n 's|.*<image>.*/\(docs/[^<]*\)</image>.*|\1|p' "${metainfo[0]}")
[ -n "$shots" ] || { echo "no screenshots in the metainfo"; fail=1; }
for shot in $shots; do
  [ -f "$source/$shot" ] || { echo "screenshot $shot is not in the sources"; fail=1; }
done

echo "== the packaged programs =="
# qzxini checks the editor's exact length: the packaged qzx must be the
# stripped file it was built for.
mkdir "$work/ini"
cp "$root/usr/bin/qzx" "$root/usr/bin/qzxini" "$work/ini/"
(cd "$work/ini" && ./qzxini 'C:\QZX\') | grep -q 'Change Complete' ||
  { echo "the packaged qzxini does not accept the packaged qzx"; fail=1; }
for program in qzx qzx-replay qzxini qzx-convert; do
  "$root/usr/bin/$program" --version | grep -q 'MIT licence' ||
    { echo "$program --version names no licence"; fail=1; }
done
# qzx-replay reads the packaged interface files: it runs with them, and
# stops with the editor's load error once the title picture is damaged.
mkdir "$work/elsewhere"
printf 'wait 2000\nshot title.png\n' >"$work/elsewhere/script"
replay() { (cd "$work/elsewhere" && "$root/usr/bin/qzx-replay" script >/dev/null 2>&1) || echo $?; }
[ "$(replay)" = 124 ] && [ -s "$work/elsewhere/title.png" ] ||
  { echo "the packaged qzx-replay does not run"; fail=1; }
head -c 100 "$source/LICENSE" >"$root/usr/share/qzx/QZX31TIT.FNT"
[ "$(replay)" = 255 ] || { echo "the packaged qzx-replay does not read /usr/share/qzx"; fail=1; }
exit $fail
