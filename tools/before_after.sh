#!/usr/bin/env bash
# Before-and-after pictures of a change to the look: takes the shots of
# tools/before_after/NAME.txt with one build into a folder; run it with the build before the
# change and with the one after, then lay the two folders side by side with
# tools/contact_sheet.py BEFORE AFTER docs/PICTURE.png SHOT [SHOT [SHOT]].
# Usage: tools/before_after.sh WOOLLY_TEST OUTDIR NAME
set -euo pipefail
woolly=$1
out=$2
name=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
sed "s|\$OUT|$out|g" "$here/before_after/$name.txt" > "$data/script.txt"
"$woolly" --headless --data-dir "$data" --script "$data/script.txt"
