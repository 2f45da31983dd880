#!/usr/bin/env bash
# Installs what is missing, then builds everything and runs the whole suite twice: once with
# warnings as errors, the way it runs on a desktop (as a normal user, a live display, stand-in
# dialog programs first on PATH: scripts/test-as-user.sh), once with AddressSanitizer and
# UndefinedBehaviorSanitizer as whoever runs this; checks the Debian package; then the fuzzing.
# A failing step does not stop the later ones; the exit status says whether any failed, and
# the end of the output names them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# Line tables are all a failing test or a sanitizer report needs, and the trees build a quarter
# faster than with full debug information: CI has a time budget.
line_tables=-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# The sanitizer tree at -O1, the level AddressSanitizer's documentation suggests: it builds 15 %
# faster than at -O2 and its suite ran no slower.
sanitizer_line_tables=-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
failed=()
# Runs one step, saying how long it took, since CI has a time budget.
step() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name"
  "$@" || failed+=("$name")
  echo "=== $name: $((SECONDS - start)) s"
}

step "build" scripts/build.sh build -DTARVANE_WERROR=ON "$line_tables"
step "suite as a desktop user" scripts/test-as-user.sh build
step "package" scripts/check-package.sh build

step "sanitizer build" scripts/build.sh build-sanitize -DTARVANE_WERROR=ON -DTARVANE_SANITIZE=ON -DTARVANE_BENCH=OFF \
  "$sanitizer_line_tables"
step "sanitizer suite" env ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

step "fuzzing" scripts/fuzz.sh

if [[ ${#failed[@]} -gt 0 ]]; then
  printf 'test.sh: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test.sh: every step passed"
