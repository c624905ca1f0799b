#!/bin/sh
# The game's own scenes in content/ are what scripts/make_scenes.py writes:
# an edit made to the JSON by hand, or a generator that drifted, fails here.
# The generator writes into a scratch folder (--out), never into the tree.
set -eu
src="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
PYTHONDONTWRITEBYTECODE=1 python3 "$src/scripts/make_scenes.py" --out "$out" >/dev/null
status=0
for file in scenes/Game.json scenes/Menu.json resources/TapWave.json; do
    if ! cmp -s "$out/$file" "$src/content/$file"; then
        echo "content/$file is not what scripts/make_scenes.py writes; run it (or mend scripts/scenes/):" >&2
        diff -u "$src/content/$file" "$out/$file" | head -20 >&2 || true
        status=1
    fi
done
exit $status
