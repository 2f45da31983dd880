#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing. Usage: scripts/install-deps.sh [run]
# With "run" only what building and running the program needs; without, also what testing,
# fuzzing, measuring and packaging need. Uses sudo when not run as root, and waits a few
# minutes, saying so, while another package manager holds its lock.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libxext-dev libfreetype-dev libfontconfig-dev libpng-dev libserialport-dev libcairo2-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libyuv-dev
  zenity
)
if [[ "${1:-}" != run ]]; then
  packages+=(
    git
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xdotool x11-utils
    time python3 ffmpeg
    desktop-file-utils lintian man-db file help2man
    blender  # its own BVH importer checks the export's BVH files
    poppler-utils  # its PDF reader checks the session report
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
lock_wait=300
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# apt-get with these arguments, tried again every 5 s for up to lock_wait seconds while
# another package manager (an unattended upgrade, say) holds the lock.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) said=
  while true; do
    # pipefail: the pipeline fails when apt-get does.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 | tee "$log" && return 0
    grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$log" || return 1
    ((SECONDS < deadline)) || { echo "install-deps: the package manager's lock was still held after $lock_wait s" >&2; return 1; }
    [[ -n $said ]] || echo "install-deps: another package manager holds the lock; waiting for it (up to $lock_wait s)"
    said=yes
    sleep 5
  done
}

echo "Installing: ${missing[*]}"
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
