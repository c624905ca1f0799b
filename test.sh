#!/usr/bin/env bash
# Installs what is missing, builds everything (the tests, the benchmarks, the
# screenshots) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
[ -f build-web/index.html ] || echo "web.browser will be skipped: there is no web build (scripts/build-web.sh makes build-web/)"
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
