#!/bin/sh
# Formats every C++ file of the tree with .clang-format, or with --check only
# lists those that differ from it and fails.
# Usage: format.sh [--check] SOURCE_DIR [CLANG_FORMAT]
check=0
if [ "$1" = "--check" ]; then check=1; shift; fi
root=${1:-.}
tool=${2:-clang-format}
cd "$root" || exit 2
files=$(find . -path ./build -prune -o -path './.git' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
if [ $check = 0 ]; then
  exec "$tool" -i $files
fi
status=0
for f in $files; do
  if ! "$tool" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (make format fixes it)"
    status=1
  fi
done
exit $status
