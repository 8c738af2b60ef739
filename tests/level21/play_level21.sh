#!/usr/bin/env bash
# A level 21 added to a copy of the game's assets by the recipe of docs/architecture.md (How to
# add a level): the level's scene and the build file listing 21 levels, from
# tests/fixtures/level21. The copy passes --check-data, and tests/fixtures/level21/play.txt
# plays the level from the home screen's grid, its trace free of warn lines.
# Usage: play_level21.sh WOOLLY_TEST
set -u
game=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$here/assets" "$work/assets"
cp "$here/tests/fixtures/level21/scenes/Level21.json" "$work/assets/scenes/"
cp "$here/tests/fixtures/level21/build.json" "$work/assets/build.json"
if ! "$game" --check-data --assets "$work/assets" > "$work/check.txt"; then
  cat "$work/check.txt" >&2
  echo "level21: the level made by the recipe does not pass --check-data" >&2
  exit 1
fi
"$game" --headless --assets "$work/assets" --data-dir "$work/data" --trace "$work/trace.jsonl" \
  --script "$here/tests/fixtures/level21/play.txt" || exit $?
if grep '"ev":"warn"' "$work/trace.jsonl" | head -n 5 | grep . >&2; then
  echo "level21: the trace holds warn lines" >&2
  exit 1
fi
