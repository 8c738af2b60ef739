#!/usr/bin/env bash
# A still scene in a 1920 x 1080 window on a virtual display without a graphics card, where the
# game's own rasterizer draws the window: the window shows, pixel for pixel, the headless
# screenshot of the same scene.
# Usage: window_picture.sh WOOLLY_TEST (the test build: the scene is a test scene)
# Skips (exit 0, one line) when the virtual display, xwd or python3 is missing.
set -u
woolly=${1:?usage: window_picture.sh WOOLLY_TEST}
here=$(dirname "$0")
for tool in xwd python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is not installed"; exit 0; }
done
source "$here/virtual_display.sh"
printf 'wait 3\nscreenshot %s\n' "$work/shot.png" >"$work/shot.txt"
"$woolly" --headless --scene _TestStill --data-dir "$work/headless" --script "$work/shot.txt" >/dev/null ||
    { echo "FAIL: no headless screenshot"; exit 1; }

start_display 1920x1080
start_game --scene _TestStill --window 1920x1080 --profile-frames
sleep 3 # past the banner ad's arrival at 1 s: nothing moves after it
xwd -id "$wid" -silent -out "$work/window.xwd"
python3 "$here/xwd_to_png.py" "$work/window.xwd" "$work/window.png"
stop_game
if ! grep -q "drawn by the game" "$work/game.log"; then
    echo "FAIL: the window was not drawn by the game's rasterizer:"
    cat "$work/game.log"
    exit 1
fi
python3 "$here/same_picture.py" "$work/shot.png" "$work/window.png" || { echo "FAIL: the window shows another picture"; exit 1; }
echo "ok: the window shows the headless screenshot"
