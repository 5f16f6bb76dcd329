#!/usr/bin/env bash
# clang-format (the repository's .clang-format) over the C++ sources git
# tracks. `format.sh --check` changes nothing and fails, naming each file,
# when one is not formatted; without it the files are formatted in place.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tool=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$tool" ] || { echo "format: clang-format is not installed" >&2; exit 1; }
if [ "${1:-}" = --check ]; then
  report=$(mktemp)
  trap 'rm -f "$report"' EXIT
  if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -P"$(nproc)" -n 20 "$tool" --dry-run -Werror \
      2>"$report"; then
    grep 'error:' "$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
    echo "format: run scripts/format.sh to fix" >&2
    exit 1
  fi
  echo "format: all tracked C++ sources are formatted"
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 -P"$(nproc)" -n 20 "$tool" -i
fi
