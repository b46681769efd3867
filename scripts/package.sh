#!/usr/bin/env bash
# Installs what is missing, builds the simulator (Release) and writes its Debian package,
# build/release/velloran-simulator_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
cd build/release
cpack
