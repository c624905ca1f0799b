#!/usr/bin/env bash
# Builds the game for browsers into build-web/ (index.html, vostrel.js,
# vostrel.wasm and vostrel.data, the content packed).
#
# Pinned to the toolchain Debian ships (emscripten 3.1.6 in bookworm). Its
# own SDL ports download at build time, so the libraries the game needs
# (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype, SQLite) are built here
# from Debian's source packages, once, into a cache folder:
#   ${VOSTREL_WEB_CACHE:-$HOME/.cache/vostrel-web}
# which later runs reuse as it is (delete it to build them again).
#
# Quirks of that toolchain, each handled below:
#  - its JavaScript tools (the optimizer on every link) are node scripts
#    that find Debian's acorn and terser only on NODE_PATH: without it a
#    link fails in acorn-optimizer.js;
#  - it has no HTML minifier, so minifying is off (-sMINIFY_HTML=0);
#  - SDL's audio for the page calls two library functions that only
#    emscripten's own SDL port names; platform/web/web_library.js names
#    them for ours;
#  - libc++ 13 there has only <experimental/coroutine> (platform/routine.h
#    takes either, and the build quiets clang's warning about it);
#  - FROZEN_CACHE is set: its system libraries come prebuilt, and it must
#    not be pointed at a cache of its own (EM_CACHE).
#
# As root it installs the Debian packages it needs (and adds a deb-src entry
# beside the existing apt source); otherwise it prints what to install.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${VOSTREL_WEB_CACHE:-${HOME:-/tmp}/.cache/vostrel-web}"
prefix="$cache/sysroot"
jobs="$(nproc)"

packages=(emscripten binaryen nodejs chromium dpkg-dev cmake pkg-config nlohmann-json3-dev tcl)
puppeteer_version=24.43.1
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's nodejs comes without npm; a node that brings its own needs none.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten comes with its system libraries built and its cache
# frozen, so it never builds or downloads anything itself.
export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs
export EMCC_SKIP_SANITY_CHECK=1
mkdir -p "$cache/src" "$prefix"

# --- the libraries, from Debian's source packages --------------------------
need_sources() {
  # apt-get source needs a deb-src entry; add one that matches the
  # existing apt source, suites and keyring alike.
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "apt-get source needs a deb-src entry; as root this script adds one." >&2
      exit 1
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > /etc/apt/sources.list.d/debian-src.sources
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/debian-src.list
    fi
    apt-get update
  fi
}

# Unpacks one Debian source package into $cache/src/<package>.
fetch() {
  local package="$1"
  [ -d "$cache/src/$package" ] && return 0
  need_sources
  local work="$cache/src/.fetch-$package"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source --only-source "$package" >/dev/null)
  local dir
  dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  mv "$dir" "$cache/src/$package"
  rm -rf "$work"
}

# Builds and installs one CMake project into the prefix.
cmake_lib() {
  local name="$1" src="$2"; shift 2
  [ -f "$cache/built-$name" ] && return 0
  echo "== building $name"
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$src" -B "$cache/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build-$name.log" 2>&1 \
    || { tail -n 30 "$cache/build-$name.log"; exit 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build-$name.log" 2>&1 \
    && cmake --install "$cache/build/$name" >>"$cache/build-$name.log" 2>&1 \
    || { tail -n 30 "$cache/build-$name.log"; exit 1; }
  touch "$cache/built-$name"
}

started=$SECONDS
fetch libsdl2
fetch freetype
fetch libsdl2-image
fetch libsdl2-ttf
fetch libsdl2-mixer
fetch sqlite3

# No threads: a page without cross-origin isolation has no shared memory.
cmake_lib sdl2 "$cache/src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
cmake_lib freetype "$cache/src/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Pictures through the built-in stb and nanosvg readers: PNG and SVG.
cmake_lib sdl2-image "$cache/src/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
cmake_lib sdl2-ttf "$cache/src/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
# The game's sounds are WAV, which the mixer reads itself.
cmake_lib sdl2-mixer "$cache/src/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB

if [ ! -f "$cache/built-sqlite3" ]; then
  echo "== building sqlite3"
  # Debian ships SQLite's full source tree; its amalgamation is made with tclsh.
  rm -rf "$cache/build/sqlite3" && mkdir -p "$cache/build/sqlite3"
  (cd "$cache/build/sqlite3" &&
   "$cache/src/sqlite3/configure" --disable-tcl >"$cache/build-sqlite3.log" 2>&1 &&
   make sqlite3.c >>"$cache/build-sqlite3.log" 2>&1) || { tail -n 30 "$cache/build-sqlite3.log"; exit 1; }
  # One thread, no extension loading: a page has neither.
  emcc -O2 -c "$cache/build/sqlite3/sqlite3.c" -o "$cache/build/sqlite3/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build/sqlite3/sqlite3.o"
  cp "$cache/build/sqlite3/sqlite3.h" "$cache/src/sqlite3/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null \
    || cp "$cache/build/sqlite3/sqlite3.h" "$prefix/include/"
  touch "$cache/built-sqlite3"
fi

# The JSON library is headers only: Debian's copy, with its CMake package.
if [ ! -f "$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
fi
[ $((SECONDS - started)) -gt 5 ] && echo "libraries ready in $((SECONDS - started)) s ($cache)"

# The browser test drives Debian's chromium with puppeteer-core from npm
# (no browser of its own is downloaded).
if [ ! -d "$cache/node/node_modules/puppeteer-core" ] && [ "${VOSTREL_WEB_NO_TEST_TOOLS:-}" != 1 ]; then
  mkdir -p "$cache/node"
  (cd "$cache/node" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
     "puppeteer-core@$puppeteer_version") || echo "puppeteer-core not installed: the browser test will be skipped" >&2
fi

# --- the game -----------------------------------------------------------------
emcmake cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DVOSTREL_TESTS=OFF -DVOSTREL_BENCH=OFF -DVOSTREL_HARDENING=OFF >/dev/null
cmake --build "$root/build-web" -j "$jobs"
echo "built $root/build-web/index.html"
