#!/usr/bin/env bash
# Sets the machine up, builds QZX and runs every test. Extra arguments go to
# cmake's configure step (e.g. -DQZX_SANITIZE=ON with BUILD_DIR set).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" --test
export BUILD_DIR="${BUILD_DIR:-$root/build/release}"
"$root/scripts/build.sh" -DQZX_TESTS=ON "$@"
cd "$BUILD_DIR"
exec ctest -j"$(nproc)" --output-on-failure
