#!/usr/bin/env bash
# Fails when a tracked C++ file is not laid out as .clang-format asks; names each
# file that differs. Run `clang-format -i` on them to fix it. Outside a git work tree
# (an unpacked source archive) there is no list of tracked files: exit 77, skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: the format check is skipped"
  exit 77
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
