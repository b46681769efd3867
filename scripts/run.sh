#!/usr/bin/env bash
# Installs what is missing, builds the simulator (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target velloran-simulator
exec ./build/release/src/platform/velloran-simulator "$@"
