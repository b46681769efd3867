#!/usr/bin/env bash
# Fails when a tracked C++ file is not laid out as .clang-format asks; names each
# file that differs. Run `clang-format -i` on them to fix it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
