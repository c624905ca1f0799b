#!/usr/bin/env bash
# Configures and builds into build/ (the game at build/vostrel): every target,
# or only those named (scripts/build.sh vostrel builds the game and what it needs).
#   scripts/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
