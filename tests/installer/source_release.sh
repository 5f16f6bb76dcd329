#!/usr/bin/env bash
# Makes the source tarball (--target package_source), checks that it holds
# every tracked file and nothing of a checkout or a build, unpacks it into a
# fresh directory, configures it there and builds the editor (qzx, with the
# tools, the interface files and qzxini it is made with) without network (in
# a network namespace of its own when one can be made). What it proves is
# that the tarball is complete and builds offline; its tests are the main
# tree's.
#   source_release.sh BUILD_DIR JOBS
set -euo pipefail
build="$1"
jobs="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target package_source >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; exit 1; }
tarball=$(ls -t "$build"/qzx-*.tar.gz | head -n1)
tar -xzf "$tarball" -C "$work"
tree="$work/$(basename "$tarball" .tar.gz)"
[ -f "$tree/CMakeLists.txt" ] || { echo "no source tree in $tarball"; exit 1; }
# Every file of the checkout is in it (when this is a checkout).
source="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  missing=$(git -C "$source" ls-files | while read -r f; do
              [ -e "$tree/$f" ] || echo "$f"
            done)
  [ -z "$missing" ] || { echo "not in the tarball:"; echo "$missing"; exit 1; }
fi
for f in LICENSE README.md packaging/copyright packaging/changelog; do
  [ -f "$tree/$f" ] || { echo "not in the tarball: $f"; exit 1; }
done
if find "$tree" -name .git -o -name CMakeCache.txt -o -name '*.deb' | grep .; then
  echo "the tarball holds a checkout's or a build's files"
  exit 1
fi

offline=()
if unshare -n true 2>/dev/null; then
  offline=(unshare -n)
elif unshare -rn true 2>/dev/null; then
  offline=(unshare -rn)
else
  echo "note: no network namespace; building without one"
fi
# Built without optimisation or debug information, in half the time: what
# is tested here is that the tree is complete (the flags are the main
# build's). The browser build is left out: it is its own toolchain's build,
# tested in the main tree.
"${offline[@]}" cmake -S "$tree" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DQZX_EMCMAKE=QZX_EMCMAKE-NOTFOUND \
  >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
"${offline[@]}" cmake --build "$work/build" --target qzx_patched -j"$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 50 "$work/build.log"; exit 1; }
[ -x "$work/build/qzx" ] || { echo "the tarball's build made no qzx"; exit 1; }
