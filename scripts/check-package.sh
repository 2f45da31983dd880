#!/usr/bin/env bash
# Makes the Debian package of a build with cpack and checks it: its Depends (worked out from
# the shared libraries, plus the font) and Recommends, its files, stripped programs, the
# copyright file and changelog, lintian with no error or warning, apt able to install it here
# (simulated: nothing is installed) and the unpacked program starting from another folder.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvane-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/out/tarvane_*.deb)
[[ -f "${debs[0]}" ]] || fail "cpack made no tarvane_*.deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

depends=$(dpkg-deb -f "$deb" Depends)
for library in fonts-dejavu-core libc6 libsdl2-2.0-0 libx11-6 libxext6 libfreetype6 libfontconfig1 libpng16-16 libcairo2 \
    libavformat59 libavcodec59 libavutil57 libyuv0; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[[ "$(dpkg-deb -f "$deb" Recommends)" == "zenity | kdialog" ]] || fail "Recommends is not 'zenity | kdialog'"

dpkg-deb -x "$deb" "$work/root"
for name in tarvane tarvane-export tarvane-report tarvane-sensor-sim; do
  program=$work/root/usr/bin/$name
  [[ -x "$program" ]] || fail "the package has no usr/bin/$name"
  file "$program" | grep -q ", stripped" || fail "$name is not stripped"
done
for file in usr/share/applications/tarvane.desktop usr/share/icons/hicolor/256x256/apps/tarvane.png \
    usr/share/tarvane/Images/Smiley.bmp usr/share/man/man1/tarvane.1.gz; do
  [[ -f "$work/root/$file" ]] || fail "the package has no $file"
done
doc=$work/root/usr/share/doc/tarvane
grep -q "^License: Expat" "$doc/copyright" || fail "the copyright file names no licence"
grep -q "MIT License" "$doc/copyright" || fail "the copyright file lacks the licence text"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^tarvane ($version)" ||
  fail "the changelog's newest entry is not version $version"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || fail "apt cannot install it: $(cat "$work/apt.log")"

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$work/root/usr/bin/tarvane" --headless --fast --ticks 2 --port /dev/no-such-port \
  >"$work/run.log" 2>&1) || fail "the packaged program does not start: $(cat "$work/run.log")"
echo "check-package: $(basename "$deb") is sound (Depends: $depends)"
