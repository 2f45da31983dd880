#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole suite twice: once with warnings
# as errors, once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
scripts/build.sh build -DTARVANE_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh build-sanitize -DTARVANE_WERROR=ON -DTARVANE_SANITIZE=ON -DTARVANE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

scripts/fuzz.sh
