#!/usr/bin/env bash
# Installs what is missing, builds the game (only it, not the tests), and
# starts it in a window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh vostrel
exec ./build/vostrel play "$@"
