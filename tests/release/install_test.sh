#!/usr/bin/env bash
# Installs the game into a scratch prefix and uses it as a player would: the
# installed command finds its content by itself, checks it and plays a
# playtest; the desktop files pass their validators; the .deb holds what a
# desktop needs; a command with no content anywhere says where it looked.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vostrel-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
bin="$work/prefix/bin/vostrel"
[ -x "$bin" ] || fail "no installed command at $bin"

version=$("$bin" --version)
expected=$(sed -n 's/^project(vostrel VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ "$version" = "vostrel $expected" ] || fail "--version said '$version', expected 'vostrel $expected'"

# Run from elsewhere, so nothing is found by accident in the working folder.
cd "$work"
out=$("$bin" check) || fail "installed check failed: $out"
case "$out" in *"$work/prefix/share/vostrel/content: no faults"*) ;; *) fail "check did not use the installed content: $out" ;; esac
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" replay "$src/tests/playtests/slice.play" --seed 1 >/dev/null \
  || fail "the slice playtest failed on the installed content"

desktop-file-validate "$work/prefix/share/applications/vostrel.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$work/prefix/share/metainfo/io.github.vostrel.vostrel.metainfo.xml" >/dev/null \
  || fail "metainfo does not validate"
for f in share/icons/hicolor/scalable/apps/vostrel.svg share/icons/hicolor/48x48/apps/vostrel.png \
         share/icons/hicolor/256x256/apps/vostrel.png share/man/man6/vostrel.6; do
  [ -s "$work/prefix/$f" ] || fail "not installed: $f"
done

# Without any content: a clear error naming every place looked, exit 2.
mkdir -p "$work/lonely/bin"
cp "$bin" "$work/lonely/bin/vostrel"
set +e
err=$("$work/lonely/bin/vostrel" check --content "$work/nowhere" 2>&1)
code=$?
set -e
[ $code -eq 2 ] || fail "check of a missing content folder exited $code: $err"
case "$err" in *"$work/nowhere"*) ;; *) fail "the missing folder is not named: $err" ;; esac

# The packages.
cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$work/pkg" >/dev/null || fail "cpack failed"
deb=$(ls "$work"/pkg/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in ./usr/bin/vostrel ./usr/share/vostrel/content/game.json ./usr/share/vostrel/content/scenes/Game.json \
         ./usr/share/applications/vostrel.desktop ./usr/share/icons/hicolor/scalable/apps/vostrel.svg \
         ./usr/share/metainfo/io.github.vostrel.vostrel.metainfo.xml ./usr/share/man/man6/vostrel.6; do
  grep -q " $f\$" <<<"$listing" || fail "the .deb lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libsdl2*) ;; *) fail "the .deb's dependencies miss SDL: $depends" ;; esac
ls "$work"/pkg/*.tar.gz >/dev/null || fail "no .tar.gz"
echo "install test: passed"
