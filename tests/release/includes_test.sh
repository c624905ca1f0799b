#!/bin/bash
# Every #include "FOLDER/..." of the project's own code points down: each
# folder includes only itself and the folders that its line of `may` names (the
# table in docs/engine.md, "Which folder may include which"). Prints every
# include that runs against the table, as FILE:LINE: ..., and fails then.
#
#   tests/release/includes_test.sh [ROOT]
#
# Without ROOT it checks this source tree, after making sure that it still
# finds each kind of fault in tests/fixtures/includes/.
set -u
given=${1:-}
root=${given:-"$(cd "$(dirname "$0")/../.." && pwd)"}

# The engine as the game sees it: never a backend (SDL, SQLite, the page).
engine="platform platform/scene_data platform/services"
below_rooms="core $engine"
below_interaction="presentation rooms $below_rooms"
below_hints="interaction $below_interaction"
backends="platform/sdl platform/sqlite platform/web"
game="hints minigames ending $below_hints"

declare -A may=(
  [platform]=""
  [platform/scene_data]="platform"
  [platform/services]="platform platform/scene_data"
  [platform/sqlite]="platform platform/scene_data"
  [platform/sdl]="$engine"
  [platform/web]="$engine"
  [core]="$engine"
  [presentation]="$below_rooms"
  [rooms]="$below_rooms"
  [interaction]="$below_interaction"
  [hints]="$below_hints"
  [minigames]="$below_hints"
  [ending]="hints $below_hints"
  [playtest]="$game $backends"
  [prove]="playtest $game $backends"
  [app]="prove playtest $game $backends"
)

# Prints every include of the tree at $1 that runs against the table, sorted,
# and the number of files looked at last.
check() {
  local root=$1 folder file line include target allowed checked=0
  {
    for folder in "${!may[@]}"; do
      allowed=" $folder ${may[$folder]} "
      for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
        [ -f "$file" ] || continue
        checked=$((checked + 1))
        while IFS=: read -r line include; do
          target=$(dirname "$include")
          if [ "$target" = "." ]; then
            echo "${file#"$root"/}:$line: #include \"$include\" names no folder; write it from the source tree's root"
          elif [ -z "${may[$target]+known}" ]; then
            echo "${file#"$root"/}:$line: #include \"$include\": folder $target/ is not in the table of docs/engine.md"
          elif [[ "$allowed" != *" $target "* ]]; then
            echo "${file#"$root"/}:$line: #include \"$include\" runs against the floors: $folder/ may include only ${may[$folder]:-itself}"
          fi
        done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
                 sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
      done
    done
    # Last once sorted: "~" comes after every letter.
    echo "~$checked"
  } | LC_ALL=C sort
}

if [ -z "$given" ]; then
  # First the check itself: a small tree with every kind of fault in it.
  fixture="$root/tests/fixtures/includes"
  expected=$(cat <<'END'
core/saver.cpp:3: #include "rooms/camera.h" runs against the floors: core/ may include only platform platform/scene_data platform/services
interaction/toggle.h:3: #include "widgets/button.h": folder widgets/ is not in the table of docs/engine.md
interaction/toggle.h:4: #include "loose.h" names no folder; write it from the source tree's root
rooms/camera.h:4: #include "interaction/toggle.h" runs against the floors: rooms/ may include only core platform platform/scene_data platform/services
END
)
  seen=$(check "$fixture" | sed '$d')
  if [ "$seen" != "$expected" ]; then
    echo "the check itself is broken: on $fixture it should find"
    echo "$expected"
    echo "but found"
    echo "${seen:-nothing}"
    exit 1
  fi
fi

report=$(check "$root")
checked=$(echo "$report" | tail -n 1 | tr -d '~')
faults=$(echo "$report" | sed '$d')
if [ "$checked" -eq 0 ]; then
  echo "no source files found under $root"
  exit 1
fi
if [ -n "$faults" ]; then
  echo "$faults"
  echo "$(echo "$faults" | wc -l) include(s) run against the floors (docs/engine.md, \"Which folder may include which\")"
  exit 1
fi
echo "$checked files: every include points down a floor"
