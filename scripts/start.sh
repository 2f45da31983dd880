#!/usr/bin/env bash
# Installs what building and running need (not the test tool chain: scripts/test.sh installs
# that), builds only what it starts (the program and the simulator) and starts the program: on
# the sensor when exactly one USB serial adapter is plugged in, on the simulated sensor
# otherwise. Its arguments go to the program; with --port or --demo among them it chooses
# nothing itself.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh build -DTARVANE_TESTS=OFF -DTARVANE_BENCH=OFF -- tarvane tarvane-sensor-sim

for argument in "$@"; do
  case $argument in
    --port|--demo|--help|--version|--list-ports) exec build/tarvane "$@" ;;
  esac
done
adapters=$(build/tarvane --list-ports | grep -c ' (USB' || true)
if [[ $adapters -eq 1 ]]; then
  echo "start.sh: starting on the sensor: $(build/tarvane --list-ports | grep ' (USB')"
  exec build/tarvane --port auto "$@"
fi
echo "start.sh: starting on the simulated sensor ($adapters USB serial adapters found, not one)"
exec build/tarvane --demo "$@"
