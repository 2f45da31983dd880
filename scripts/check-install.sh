#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR and checks what a user gets: every file in its
# place, the installed program finding its pictures from another folder (also after the whole
# tree moved elsewhere), the desktop entry valid, the manual pages rendering without warnings.
# Usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvane-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
usr=$work/root/usr

pages=(tarvane tarvane-export tarvane-report tarvane-sensor-sim)
expected=(share/applications/tarvane.desktop share/doc/tarvane/copyright share/doc/tarvane/changelog.gz)
for name in "${pages[@]}"; do expected+=("bin/$name" "share/man/man1/$name.1.gz"); done
for picture in Smiley NotSmiley BigRed Icon; do expected+=("share/tarvane/Images/$picture.bmp"); done
for side in 48 256; do expected+=("share/icons/hicolor/${side}x$side/apps/tarvane.png"); done
for file in "${expected[@]}"; do [[ -f "$usr/$file" ]] || fail "not installed: $file"; done

# A PNG's width and height stand in its header at bytes 16 to 23.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for side in 48 256; do
  size=$(png_size "$usr/share/icons/hicolor/${side}x$side/apps/tarvane.png")
  [[ "$size" == "${side}x$side" ]] || fail "the ${side}x$side icon is $size"
done

desktop-file-validate "$usr/share/applications/tarvane.desktop" || fail "the desktop entry is not valid"

for name in "${pages[@]}"; do
  page=$usr/share/man/man1/$name.1.gz
  text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err") || fail "man -l $page failed"
  [[ ! -s "$work/man.err" ]] || fail "man -l $page warns: $(cat "$work/man.err")"
  grep -q "^NAME" <<<"$text" || fail "man -l $page shows no NAME section"
done

# The same first frame from an empty folder: the build's program, the installed one, the
# installed one after its tree moved, and (to show the check can fail) one without pictures.
frame() {
  local program=$1 folder=$work/run-$2
  mkdir "$folder"
  (cd "$folder" && "$program" --headless --fast --ticks 2 --port /dev/no-such-port --screenshot shot.png \
    >"$folder/out.txt" 2>&1) || fail "$program failed: $(cat "$folder/out.txt")"
  echo "$folder/shot.png"
}
reference=$(frame "$build/tarvane" build)
cmp -s "$reference" "$(frame "$usr/bin/tarvane" installed)" ||
  fail "the installed program does not show the figure's pictures as the build's does"
mv "$usr" "$work/moved"
cmp -s "$reference" "$(frame "$work/moved/bin/tarvane" moved)" ||
  fail "the installed program, moved elsewhere, no longer finds its pictures"
rm -r "$work/moved/share/tarvane/Images"
! cmp -s "$reference" "$(frame "$work/moved/bin/tarvane" without-pictures)" ||
  fail "a program without its pictures draws the same frame: the check shows nothing"
echo "check-install: the installed tree is complete and works from any folder"
