#!/usr/bin/env bash
# Installs the game into a scratch prefix and uses it as a player would: the
# installed command finds its content by itself (beside it, also after the
# prefix was moved), checks it and plays a playtest; without a display it
# says so; the desktop files pass their validators; the .deb holds what a
# desktop needs and passes lintian with no error and no warning.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vostrel-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
# Runs a command that must fail: its output in $err, its exit code in $code.
failing() { set +e; err=$("$@" 2>&1); code=$?; set -e; }

cmake --install "$build" --prefix "$work/prefix" --strip >/dev/null
bin="$work/prefix/games/vostrel"
[ -x "$bin" ] || fail "no installed command at $bin"

version=$("$bin" --version)
expected=$(sed -n 's/^project(vostrel VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ "$version" = "vostrel $expected" ] || fail "--version said '$version', expected 'vostrel $expected'"
# Nothing of the build machine is compiled in: an installed command looks
# for its content only from where it stands.
for dir in "$src" "$build"; do
  ! grep -qaF "$dir" "$bin" || fail "the installed command holds the build's path $dir"
done
[ ! -e "$work/prefix/share/vostrel/content/fonts" ] || fail "the content installs a font of its own; the system's serves"

# Run from elsewhere, so nothing is found by accident in the working folder.
cd "$work"
out=$("$bin" check) || fail "installed check failed: $out"
case "$out" in *"$work/prefix/share/vostrel/content: no faults"*) ;; *) fail "check did not use the installed content: $out" ;; esac
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" replay "$work/prefix/share/doc/vostrel/examples/slice.play" \
  --seed 1 >/dev/null || fail "the example playtest failed on the installed content"

# Without a display, play says it cannot open a window, and exits 2.
failing env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 60 "$bin" play --data-dir "$work/player"
[ $code -eq 2 ] || fail "play without a display exited $code: $err"
case "$err" in *"cannot open a window"*) ;; *) fail "play without a display did not say so: $err" ;; esac

desktop-file-validate "$work/prefix/share/applications/vostrel.desktop" || fail "desktop entry does not validate"
metainfo="$work/prefix/share/metainfo/io.github.vostrel.vostrel.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "metainfo does not validate"
for f in share/icons/hicolor/scalable/apps/vostrel.svg share/icons/hicolor/48x48/apps/vostrel.png \
         share/icons/hicolor/256x256/apps/vostrel.png share/man/man6/vostrel.6.gz \
         share/doc/vostrel/copyright share/doc/vostrel/changelog.gz share/doc/vostrel/content.md \
         share/doc/vostrel/kinds.md share/doc/vostrel/prove.md; do
  [ -s "$work/prefix/$f" ] || fail "not installed: $f"
done
# content.md is the index of its chapters; every chapter goes with it.
for doc in "$src"/docs/content*.md; do
  [ -s "$work/prefix/share/doc/vostrel/${doc##*/}" ] || fail "not installed: docs/${doc##*/}"
done
# Each screenshot the metainfo names is a picture of the game the build took.
shots=$(grep -o '/screenshots/[a-z]*\.png' "$metainfo" | sed 's|.*/||')
[ -n "$shots" ] || fail "the metainfo names no screenshot"
for shot in $shots; do
  png="$work/prefix/share/doc/vostrel/screenshots/$shot"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no screenshot $shot"
  [ "$(stat -c %s "$png")" -gt 20000 ] || fail "the screenshot $shot is too small to show the game"
done
grep -q '<url type="homepage">https://' "$metainfo" || fail "the metainfo has no home page"
grep -q '<control>pointing</control>' "$metainfo" || fail "the metainfo names no controls"

# Moved to another prefix, the command still finds its content beside it.
mkdir -p "$work/elsewhere"
mv "$work/prefix" "$work/elsewhere/usr"
moved="$work/elsewhere/usr/games/vostrel"
out=$("$moved" check) || fail "check after the move failed: $out"
case "$out" in *"$work/elsewhere/usr/share/vostrel/content: no faults"*) ;; *) fail "the moved command did not find its content: $out" ;; esac
# Without its content it names the place it looked, and exits 2.
mv "$work/elsewhere/usr/share/vostrel/content" "$work/elsewhere/content-aside"
for verb in check play replay prove; do
  args=()
  [ "$verb" = replay ] && args=("$work/elsewhere/usr/share/doc/vostrel/examples/slice.play")
  failing env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$moved" "$verb" "${args[@]}"
  [ $code -eq 2 ] || fail "$verb without content exited $code: $err"
  case "$err" in *"$work/elsewhere/usr/share/vostrel/content"*"--content"*) ;;
    *) fail "$verb without content did not name where it looked: $err" ;; esac
done
failing "$moved" check --content "$work/nowhere"
[ $code -eq 2 ] || fail "check of a missing content folder exited $code: $err"
case "$err" in *"$work/nowhere"*) ;; *) fail "the missing folder is not named: $err" ;; esac

# The packages.
cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$work/pkg" >/dev/null || fail "cpack failed"
deb=$(ls "$work"/pkg/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in ./usr/games/vostrel ./usr/share/vostrel/content/game.json ./usr/share/vostrel/content/scenes/Game.json \
         ./usr/share/applications/vostrel.desktop ./usr/share/icons/hicolor/scalable/apps/vostrel.svg \
         ./usr/share/metainfo/io.github.vostrel.vostrel.metainfo.xml ./usr/share/man/man6/vostrel.6.gz \
         ./usr/share/doc/vostrel/copyright ./usr/share/doc/vostrel/changelog.gz; do
  grep -q " $f\$" <<<"$listing" || fail "the .deb lacks $f"
done
# The man page names no placeholder, and every path of the package it names ships.
man=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man6/vostrel.6.gz | gzip -d)
! grep -q 'PREFIX' <<<"$man" || fail "the man page still says PREFIX"
for path in $(grep -o '/usr/[A-Za-z0-9_./-]*' <<<"$man" | sed 's|\\||g; s|/$||; s|\.$||' | sort -u); do
  grep -q " \.$path/\?\$" <<<"$listing" || fail "the man page names $path, which the .deb does not hold"
done
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libsdl2*) ;; *) fail "the .deb's dependencies miss SDL: $depends" ;; esac
case "$depends" in *fonts-dejavu-core*) ;; *) fail "the .deb does not depend on the system's font: $depends" ;; esac
ls "$work"/pkg/*.tar.gz >/dev/null || fail "no .tar.gz"

# What a distribution asks of a package: lintian with no error and no warning.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || fail "lintian found faults:
$report"
echo "install test: passed"
