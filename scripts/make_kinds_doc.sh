#!/usr/bin/env bash
# Writes docs/kinds.md from the kinds' own declarations (builds first).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
build/vostrel kinds --markdown > docs/kinds.md
