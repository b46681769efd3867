#!/usr/bin/env bash
# Installs what is missing, checks the C++ files' layout, builds everything with warnings as errors and runs every
# test headless (Qt's offscreen platform), again in a decimal-comma locale; then
# runs the Qt-free core's tests under ThreadSanitizer, builds the whole program under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs its tests again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The layout of every tracked C++ file first: it takes a second (77: no git tree).
./scripts/check-format.sh || [ $? -eq 77 ]
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

# Again in a locale that writes decimals with a comma, as a German user's desktop
# does: the Qt suites take it from the environment, and every number text keeps its
# point. The locale is built into the build tree when the machine lacks it.
locales="$PWD/build/ci/test-locales"
if [ ! -e "$locales/de_DE.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$locales"
  localedef -c -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || true
fi
LOCPATH="$locales" LC_ALL=de_DE.UTF-8 ctest --preset ci -j "$jobs"

# The Qt-free core under ThreadSanitizer: the tick's parts on the worker pool and the
# drawing's threads, as the thread-count tests run them. Qt itself is not built for
# it, so the windows stay out. About 1.7 CPU-minutes to build and 2.4 to test.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# The whole program, windows included, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every suite again, the Qt ones with it (the package
# checks excepted: they judge the release build's hardening). Measured from clean on
# the development machine: 11 CPU-minutes to build, 1.3 to test, some 6 minutes on two
# cores; it covers the core suites the Qt-free sanitizer build ran alone.
cmake --preset asan-full
cmake --build --preset asan-full -j "$jobs"
ctest --preset asan-full -j "$jobs"

# The world file reader under libFuzzer for one minute, starting from real saved
# worlds (written at build time): about 30 s of building on two cores, then 60 s.
# A fault stops the run with the input that caused it under build/fuzz.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target world_file_fuzzer
corpus=build/fuzz/world-file-corpus
mkdir -p "$corpus"
./build/fuzz/tests/fuzz/world_file_fuzzer -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/world-file- \
  "$corpus" build/fuzz/tests/fuzz/world-file-seeds
