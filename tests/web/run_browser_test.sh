#!/usr/bin/env bash
# The browser test: brings an existing web build up to date and plays it in
# headless Chromium. Skipped (exit 77, with the reason) when there is no web
# build, no browser or no puppeteer-core; scripts/build-web.sh makes all three.
# With VOSTREL_WEB_REQUIRED=1 (CI sets it) a missing one fails the test.
set -euo pipefail
source_dir="$1"
suite="${2:-browser_test.mjs}"  # or phone_test.mjs
build="$source_dir/build-web"
cache="${VOSTREL_WEB_CACHE:-${HOME:-/tmp}/.cache/vostrel-web}"
if [ ! -f "$build/index.html" ]; then
  echo "SKIPPED: no web build in $build; scripts/build-web.sh makes one"
  [ "${VOSTREL_WEB_REQUIRED:-}" = 1 ] && { echo "FAILED: the web build is required here"; exit 1; }
  exit 77
fi
if [ -f "$build/CMakeCache.txt" ] && command -v emcc >/dev/null; then
  NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs cmake --build "$build" -j "$(nproc)" >/dev/null
fi
exec node "$source_dir/tests/web/$suite" "$build" "$cache/node" "$source_dir"
