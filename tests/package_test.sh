#!/usr/bin/env bash
# The desktop package unpacked and played: unpacks DEB with dpkg-deb -x into a temporary
# folder, checks what it holds, runs the unpacked game's --check-data and a short headless play
# from there, and shows that the game reads the assets it was unpacked with (a damaged copy of
# them fails its check), not the tree it was built from: no path of that tree is in the binary,
# and the binary alone, away from its assets, says where it looked and stops.
# Usage: package_test.sh DEB
set -euo pipefail
deb=${1:?usage: package_test.sh DEB}
tree=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/games/woolly usr/share/games/woolly-road/assets/build.json usr/share/applications/woolly-road.desktop \
  usr/share/icons/hicolor/192x192/apps/woolly-road.png usr/share/icons/hicolor/512x512/apps/woolly-road.png \
  usr/share/games/woolly-road/fonts/NotoSansCJKJP-Regular.otf usr/share/games/woolly-road/fonts/NotoSansCJKSC-Bold.otf; do
  [ -e "$root/$f" ] || { echo "FAIL: the package has no /$f"; exit 1; }
done
game=$root/usr/games/woolly
if grep -qaF "$tree" "$game"; then
  echo "FAIL: the packaged game holds a path of the tree it was built from ($tree):"
  grep -aoF "$tree" "$game" | head -n 3
  exit 1
fi
cd "$root" # nowhere near the source tree
"$game" --check-data | tail -n 1
cat >"$root/play.txt" <<'SCRIPT'
until scene name=_Home within 5
wait 2
tap PlayBtn
until stop phase=1.1 within 20
wait 1.25
choose right
until ui name=clear shown=true within 30
SCRIPT
"$game" --script "$root/play.txt" --data-dir "$root/data" --trace "$root/trace.jsonl"
grep -q '"ev":"ui","name":"clear","shown":true' "$root/trace.jsonl"
# The game's own assets are the unpacked ones: a damaged build order there fails the check.
echo '{' >"$root/usr/share/games/woolly-road/assets/build.json"
if out=$("$game" --check-data 2>&1); then
  echo "FAIL: the unpacked game did not read the assets it was unpacked with"
  exit 1
fi
grep -q "build.json" <<<"$out" ||
  { echo "FAIL: the damaged unpacked build order was not the one named: $out"; exit 1; }
# The binary alone, with no assets where it looks: one line naming where, exit 2.
mkdir "$root/alone"
cp "$game" "$root/alone/woolly"
status=0
out=$("$root/alone/woolly" --check-data 2>&1) || status=$?
if [ "$status" -ne 2 ] || [ "$(wc -l <<<"$out")" -ne 1 ] || ! grep -qF "$root/alone/assets" <<<"$out"; then
  echo "FAIL: the game away from its assets did not say where it looked in one line and exit 2 (exit $status): $out"
  exit 1
fi
echo "ok: the packaged game holds no path of $tree; away from its assets it says: $out"
echo "ok: the package unpacked with dpkg-deb -x plays level 1 to its clear pop-up from /usr/games"
