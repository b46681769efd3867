#!/usr/bin/env bash
# Installs what is missing, builds the simulator (Release) and writes its Debian package,
# build/release/velloran-simulator_<version>_<architecture>.deb, and has lintian check it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
cd build/release
cpack
lintian --pedantic --display-info --fail-on error,warning,info,pedantic velloran-simulator_*.deb
