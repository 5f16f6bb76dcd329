#!/usr/bin/env bash
# Sets the machine up, builds QZX and starts the editor in its window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
export BUILD_DIR="${BUILD_DIR:-$root/build/release}"
"$root/scripts/build.sh" -DQZX_TESTS=OFF
exec "$BUILD_DIR/qzx"
