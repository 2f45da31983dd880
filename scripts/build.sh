#!/usr/bin/env bash
# Configures and builds one tree, all of it or only the named targets.
# Usage: scripts/build.sh [DIR [cmake options...]] [-- TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
options=()
while [[ $# -gt 0 && "$1" != "--" ]]; do options+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
# The tests and benchmarks are on unless the options say otherwise, also in a tree that
# scripts/start.sh configured without them.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVANE_TESTS=ON -DTARVANE_BENCH=ON "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
