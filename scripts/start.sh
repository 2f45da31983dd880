#!/usr/bin/env bash
# Installs what building and running need (not the test tool chain: scripts/test.sh installs
# that), builds only what it starts (the program and the simulator) and starts the program: on
# the port chosen in its window last (P) when one is remembered, else on the sensor when
# exactly one USB serial adapter is plugged in, on the simulated sensor otherwise. Its
# arguments go to the program; with --port or --demo among them it chooses nothing itself.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh build -DTARVANE_TESTS=OFF -DTARVANE_BENCH=OFF -- tarvane tarvane-sensor-sim

for argument in "$@"; do
  case $argument in
    --port|--demo|--help|--version|--list-ports) exec build/tarvane "$@" ;;
  esac
done

# The port the program's settings file remembers, read as the program reads it ("port=NAME",
# spaces cut, the last one counting), only to say it: --port remembered has the program open it.
remembered_port() {
  local settings=
  if [[ ${XDG_CONFIG_HOME:-} == /* ]]; then settings=$XDG_CONFIG_HOME/tarvane/tarvane.conf
  elif [[ -n ${HOME:-} ]]; then settings=$HOME/.config/tarvane/tarvane.conf
  fi
  [[ -n $settings && -r $settings ]] || return 0
  awk '{ sub(/^[ \t\r]+/, ""); sub(/[ \t\r]+$/, "") }
       /^#/ || !index($0, "=") { next }
       { key = substr($0, 1, index($0, "=") - 1); sub(/[ \t\r]+$/, "", key) }
       key == "port" { port = substr($0, index($0, "=") + 1); sub(/^[ \t\r]+/, "", port) }
       END { print port }' "$settings" 2>/dev/null || true
}

port=$(remembered_port)
if [[ -n $port ]]; then
  echo "start.sh: starting on the port chosen last in the window: $port"
  exec build/tarvane --port remembered "$@"
fi
adapters=$(build/tarvane --list-ports | grep -c ' (USB' || true)
if [[ $adapters -eq 1 ]]; then
  echo "start.sh: starting on the sensor: $(build/tarvane --list-ports | grep ' (USB')"
  exec build/tarvane --port auto "$@"
fi
echo "start.sh: starting on the simulated sensor ($adapters USB serial adapters found, not one)"
exec build/tarvane --demo "$@"
