#!/usr/bin/env bash
# The contact sheets of the screens in each of the game's languages: docs/lang-CODE.png holds
# the home screen, the settings, the shop, and the clear, fail, continue and gift pop-ups (the
# gift before its box is opened and after, saying what it held), from
# the shots of tools/shots/home.txt, shop.txt and popups.txt taken with --lang CODE.
# Usage: tools/language_sheets.sh WOOLLY_TEST DOCS_DIR
set -euo pipefail
woolly=$1
docs=$2
here=$(cd "$(dirname "$0")" && pwd)
for lang in en es pt-BR fr de it ru tr ja ko zh-Hans; do
  out=$(mktemp -d)
  for name in home shop popups; do
    data=$(mktemp -d)
    sed "s|\$OUT|$out|g" "$here/shots/$name.txt" > "$data/script.txt"
    args=$(sed -n 's/^# args: //p' "$here/shots/$name.txt" | head -n 1)
    # shellcheck disable=SC2086
    "$woolly" --headless --lang "$lang" --data-dir "$data" --script "$data/script.txt" $args >/dev/null
    rm -rf "$data"
  done
  python3 "$here/level_sheet.py" "$docs/lang-$lang.png" "$out/home.png" "$out/home_settings.png" "$out/shop.png" \
    "$out/ui_clear.png" "$out/ui_fail.png" "$out/ui_continue.png" "$out/ui_gift.png" "$out/ui_gift_won.png"
  echo "$docs/lang-$lang.png"
  rm -rf "$out"
done
