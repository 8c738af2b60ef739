#!/usr/bin/env bash
# Takes the reference screenshots (levels at their first stop, home, shop, level pop-ups,
# gallery) into a folder, each script with a fresh data folder.
# Usage: tools/screenshots.sh WOOLLY_TEST OUTDIR
# WOOLLY_TEST is the test build (build/release/woolly_test): the shop and pop-up shots play
# test scenes. WOOLLY_ASSETS may name another assets folder.
set -euo pipefail
woolly=$1
out=$2
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/shots/*.txt; do
  data=$(mktemp -d)
  sed "s|\$OUT|$out|g" "$script" > "$data/script.txt"
  args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
  # shellcheck disable=SC2086
  if ! "$woolly" --headless --data-dir "$data" --script "$data/script.txt" $args; then
    echo "screenshots: $(basename "$script") failed" >&2
    rm -rf "$data"
    exit 1
  fi
  rm -rf "$data"
done
