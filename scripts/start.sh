#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the simulated sensor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
exec build/tarvane --demo "$@"
