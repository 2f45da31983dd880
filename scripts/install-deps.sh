#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need. Skips the
# install when everything is already there; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev libserialport-dev libcairo2-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libyuv-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils
  time python3 ffmpeg
  zenity desktop-file-utils lintian man-db file help2man
  blender  # its own BVH importer checks the export's BVH files
  poppler-utils  # its PDF reader checks the session report
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
