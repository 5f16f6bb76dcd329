#!/usr/bin/env bash
# Builds QZX for the browser into build/web/ (WEB_DIR), a static folder any
# web server can host: index.html, page.js, qzx.js, qzx.wasm, the manifest,
# its icons and the service worker sw.js. Installs the
# Debian packages that are missing first (as setup.sh does), and builds the
# interface files with the native build (BUILD_DIR, default build/release)
# unless QZX_FONT_DIR names them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${WEB_DIR:-$root/build/web}"
objects="$out-objects"

[ -n "${QZX_WEB_NO_SETUP:-}" ] || "$root/scripts/setup.sh" --test
if [ -z "${QZX_FONT_DIR:-}" ]; then
  native="${BUILD_DIR:-$root/build/release}"
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$native" --target interface_files -j"$(nproc)" >/dev/null
  QZX_FONT_DIR="$native/fonts"
fi

# Debian's emscripten: its JS tools need Debian's node modules (acorn), and
# its Python scripts Debian's python3 whatever comes first on PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
command -v emcmake >/dev/null || { echo "web.sh: emscripten is not installed" >&2; exit 1; }

# (emcmake names the command it runs on standard error; that line is left out.)
emcmake cmake -S "$root/cmake/web" -B "$objects" -DCMAKE_BUILD_TYPE=Release \
  -DQZX_ROOT="$root" -DQZX_FONT_DIR="$QZX_FONT_DIR" -DQZX_WEB_OUT="$out" \
  2> >(grep -v '^configure: ' >&2) >/dev/null
cmake --build "$objects" -j"$(nproc)"

if [ -z "${QZX_WEB_QUIET:-}" ]; then
  echo
  echo "QZX for the browser is in $out. Serve it with"
  echo "    python3 -m http.server 8000 --bind 127.0.0.1 --directory $out"
  echo "and open http://127.0.0.1:8000/ in a browser."
fi
