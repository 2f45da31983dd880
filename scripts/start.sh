#!/usr/bin/env bash
# Installs what is missing, builds only what it starts (the program and the simulator), and
# starts the program on the simulated sensor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -- tarvane tarvane-sensor-sim
exec build/tarvane --demo "$@"
