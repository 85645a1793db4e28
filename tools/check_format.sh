#!/usr/bin/env bash
# Fails when a C or C++ file of the tree is not as .clang-format (clang-format 14) lays it
# out, and names each such file. Usage: check_format.sh [<source root>]
# Format a change before committing with `git clang-format HEAD`.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
CF=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$CF" ]; then
  echo "clang-format is not installed (bash tools/install-deps.sh installs it)" >&2
  exit 1
fi
list() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.c' '*.cpp' '*.h' '*.hpp'
  else
    find . \( -name 'build*' -o -name '.git' \) -prune -o \
      -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0
  fi
}
bad=$( (list | xargs -0 -r -n 100 "$CF" --dry-run -Werror 2>&1 || true) | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "$bad"
  echo "$(echo "$bad" | wc -l) file(s) not formatted: run clang-format -i on them" >&2
  exit 1
fi
echo "every C and C++ file follows .clang-format"
