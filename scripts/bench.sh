#!/usr/bin/env bash
# Installs what is missing, builds the tick benchmark (Release) and runs it: one JSON
# line per scenario on stdout. Arguments go to the benchmark, for example
#   ./scripts/bench.sh --scenario 2000
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target velloran-bench -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
export QT_QPA_PLATFORM=offscreen
exec ./build/release/bench/velloran-bench "$@"
