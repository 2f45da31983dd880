#!/usr/bin/env bash
# Runs a build's suite the way it runs on a desktop: as a normal user (started as root, as the
# user tarvane-ci, made when missing, with the build tree lent to it for the run), with DISPLAY
# set to a live display (a private Xvfb) on a GNOME desktop, and with stand-ins for zenity and
# kdialog first on PATH that fail loudly. So a test that reaches the machine's own dialog
# programs instead of its own stand-ins fails instead of waiting for a dialog nobody answers.
# Usage: scripts/test-as-user.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
fail() { echo "test-as-user: $*" >&2; exit 1; }
command -v Xvfb >/dev/null || fail "Xvfb is missing (Debian package xvfb)"

work=$(mktemp -d /tmp/tarvane-as-user-XXXXXX)
chmod 755 "$work"
xvfb=""
owner=""
opened=()  # folders opened for the user, each after its mode as it was
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  [[ -n "$owner" ]] && chown -R "$owner" "$build"
  for ((i = 0; i < ${#opened[@]}; i += 2)); do chmod "${opened[i]}" "${opened[i + 1]}"; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/bin"
for program in zenity kdialog; do
  printf '#!/bin/sh\necho "%s of the machine was run: a test must use its own stand-in" >&2\nexit 5\n' \
    "$program" >"$work/bin/$program"
  chmod 755 "$work/bin/$program"
done

# Xvfb writes the display number it took once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1366x768x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$(head -n 1 "$work/display")"

as_user=()
home=${HOME:-}
if [[ "$(id -u)" -eq 0 ]]; then
  user=tarvane-ci
  id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
  home=$(getent passwd "$user" | cut -d: -f6)
  # The user must reach the tree (tests read the sources) and the build, and own the build for
  # the run. Each folder is tried from the top down, its parents already open; what had to be
  # opened is closed again at the end.
  for start in "$(pwd)" "$build"; do
    folders=()
    folder=$start
    while [[ "$folder" != / ]]; do folders=("$folder" "${folders[@]}"); folder=$(dirname "$folder"); done
    for folder in "${folders[@]}"; do
      runuser -u "$user" -- test -x "$folder" && continue
      echo "test-as-user: letting other users pass through $folder for the run (chmod o+x)"
      opened+=("$(stat -c %a "$folder")" "$folder")
      chmod o+x "$folder"
    done
  done
  owner=$(stat -c %u:%g "$build")
  chown -R "$user" "$build"
  as_user=(runuser -u "$user" --)
fi

"${as_user[@]}" env HOME="$home" DISPLAY="$display" XDG_CURRENT_DESKTOP=GNOME \
  PATH="$work/bin:$PATH" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
