#!/usr/bin/env bash
# Runs one of this folder's Python checks with Debian's python3, which has
# selenium and Pillow (another python3 may come first on PATH):
#   run.sh SCRIPT.py ARGS...
# Exits 77 (skipped) when the browser or those modules are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
script="$1"
shift
for tool in /usr/bin/chromium /usr/bin/chromedriver; do
  if [ ! -x "$tool" ]; then
    echo "SKIP: $tool is not installed (apt-get install chromium chromium-driver)"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import selenium, PIL' 2>/dev/null; then
  echo "SKIP: Debian's python3 lacks selenium or Pillow (apt-get install python3-selenium python3-pil)"
  exit 77
fi
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ in the source tree
exec /usr/bin/python3 "$here/$script" "$@"
