#!/usr/bin/env bash
# Makes the contact sheet docs/levelN.png of each level that has a shot script
# tools/sheets/levelN.txt: the script saves its shots as $OUT/01.png, $OUT/02.png, ... and the
# shots are tiled three a row in their order.
# Usage: tools/level_sheets.sh WOOLLY [levelN ...]
set -euo pipefail
woolly=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for s in "$here"/sheets/*.txt; do names+=("$(basename "$s" .txt)"); done
fi
for name in "${names[@]}"; do
  work=$(mktemp -d)
  sed "s|\$OUT|$work|g" "$here/sheets/$name.txt" > "$work/script.txt"
  "$woolly" --headless --data-dir "$work" --script "$work/script.txt"
  python3 "$here/level_sheet.py" "$here/../docs/$name.png" "$work"/[0-9]*.png
  rm -rf "$work"
done
