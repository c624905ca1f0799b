#!/usr/bin/env bash
# The game and its tests under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/sanitize.sh                 builds with clang into build-sanitize/ and runs the whole suite
#   scripts/sanitize.sh --fuzz SECONDS  builds the fuzz harnesses into build-fuzz/ and runs each for
#                                       SECONDS on the seed files of content/ and tests/
#   scripts/sanitize.sh --thread        builds the engine's, the window's and the app's tests (where
#                                       pictures and sounds are decoded side by side) with
#                                       ThreadSanitizer into build-thread/ and runs them
#
# The first report of undefined behaviour stops the program that made it.
# Leak reports are kept on; the only ones suppressed are the graphics
# driver's own (scripts/sanitize.supp). A fuzz input that crashes, hangs or
# runs out of memory is kept as a file under build-fuzz/crashes/ and fails
# the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

fuzz_seconds=""
thread=""
case "${1:-}" in
  "") ;;
  --thread) thread=1 ;;
  --fuzz)
    fuzz_seconds="${2:-}"
    if ! [[ "$fuzz_seconds" =~ ^[0-9]+$ ]] || [ "$fuzz_seconds" -lt 1 ]; then
      echo "usage: scripts/sanitize.sh [--fuzz SECONDS | --thread]" >&2
      exit 2
    fi
    ;;
  *)
    echo "usage: scripts/sanitize.sh [--fuzz SECONDS | --thread]" >&2
    exit 2
    ;;
esac

# clang and its sanitizer runtimes, installed when missing.
packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
scripts/install-deps.sh

export CC=clang-14 CXX=clang++-14
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

# The graphics driver's libraries stay loaded for the whole run, so that
# what they keep is still theirs at exit (see scripts/sanitize.supp).
driver_libs=()
for lib in libEGL_mesa.so.0 libGLX_mesa.so.0; do
  path=$(/sbin/ldconfig -p 2>/dev/null | awk -v l="$lib" '$1 == l { print $NF; exit }')
  [ -n "$path" ] && driver_libs+=("$path")
done
for dri in /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
  [ -f "$dri" ] && driver_libs+=("$dri") && break
done
preload="${driver_libs[*]:-}"

if [ -n "$thread" ]; then
  # SDL itself is not built for ThreadSanitizer: what it locks inside itself
  # is suppressed (scripts/sanitize-thread.supp); the game's code never is.
  tsan="-fsanitize=thread -fno-omit-frame-pointer"
  cmake -S . -B build-thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTREL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$tsan" -DCMAKE_EXE_LINKER_FLAGS="$tsan" >/dev/null
  cmake --build build-thread -j "$jobs" --target engine_tests sdl_tests playtest_tests prove_tests app_tests
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitize-thread.supp"
  for program in engine_tests sdl_tests playtest_tests prove_tests app_tests; do
    echo "== $program"
    "build-thread/$program" --gtest_brief=1
  done
  echo "the engine's, the window's, the playtest runner's, the proof's and the app's tests are clean under ThreadSanitizer"
  exit 0
fi

if [ -z "$fuzz_seconds" ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTREL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
  cmake --build build-sanitize -j "$jobs"
  LD_PRELOAD="$preload" ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 600
  echo "the suite is clean under AddressSanitizer and UndefinedBehaviorSanitizer"
  exit 0
fi

# clang 14 cannot build some coroutines with both coverage and the
# function-type check ("cannot represent a difference across sections"),
# so the fuzz build leaves that one check out.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTREL_TESTS=OFF -DVOSTREL_BENCH=OFF -DVOSTREL_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-sanitize=function -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers -fno-sanitize=function" >/dev/null
cmake --build build-fuzz -j "$jobs" --target scene_fuzz playtest_fuzz

# Each harness starts from the seeds and adds what it finds to a corpus of
# its own in build-fuzz/, never to the source tree.
declare -A seeds=(
  [scene_fuzz]="content/scenes content/resources tests/fixtures/*/scenes"
  [playtest_fuzz]="tests/playtests"
)
failed=0
mkdir -p build-fuzz/crashes
for harness in scene_fuzz playtest_fuzz; do
  corpus="build-fuzz/corpus/$harness"
  mkdir -p "$corpus"
  # shellcheck disable=SC2086  # the seed folders are globs
  for dir in ${seeds[$harness]}; do
    [ -d "$dir" ] && find "$dir" -maxdepth 1 -type f \( -name '*.json' -o -name '*.play' \) -exec cp {} "$corpus/" \;
  done
  echo "== $harness for $fuzz_seconds s"
  if ! "build-fuzz/fuzz/$harness" "$corpus" -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="build-fuzz/crashes/$harness-" -print_final_stats=1 >"build-fuzz/$harness.log" 2>&1; then
    failed=1
    tail -n 60 "build-fuzz/$harness.log" >&2
  fi
  tail -n 12 "build-fuzz/$harness.log"
done
kept=$(find build-fuzz/crashes -type f | sort)
if [ -n "$kept" ] || [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults; the inputs are kept:" >&2
  echo "${kept:-  (none written; see build-fuzz/*.log)}" >&2
  exit 1
fi
echo "fuzzing found nothing"
