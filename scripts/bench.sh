#!/usr/bin/env bash
# Installs what is missing, builds the tick benchmark (Release) and runs it: one JSON
# line per scenario on stdout. Arguments go to the benchmark, for example
#   ./scripts/bench.sh --scenario 2000
# Without arguments the headless runner's lines follow: a sweep on one core and on
# several, and the statistics file's cost per tick; then the largest world saved and
# opened as a file on one processor (save_ms, open_ms, file_mb).
# `./scripts/bench.sh --storage` gives only that last line.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target velloran-bench velloran-experiments-bench velloran-storage-bench -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--storage" ]; then
  exec ./build/release/bench/velloran-storage-bench --folder build/release
fi
./build/release/bench/velloran-bench "$@"
if [ $# -eq 0 ]; then
  ./build/release/bench/velloran-experiments-bench
  ./build/release/bench/velloran-storage-bench --folder build/release
fi
