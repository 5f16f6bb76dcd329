#!/usr/bin/env bash
# Runs one of this folder's Python checks with an interpreter that has Pillow:
#   run.sh SCRIPT.py ARGS...
# Exits 77 (skipped) when no python3 on this machine has Pillow.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
script="$1"
shift
for py in python3 /usr/bin/python3; do
  if command -v "$py" >/dev/null && "$py" -c 'import PIL' 2>/dev/null; then
    exec "$py" "$here/$script" "$@"
  fi
done
echo "SKIP: no python3 with Pillow (apt-get install python3-pil)"
exit 77
