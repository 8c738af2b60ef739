#!/usr/bin/env bash
# Plays the small store scene in a real window on a virtual X display, opens the store and
# drags the sheep carousel two pages to the left with the mouse held down: the scroll view
# follows the finger and hands the drag to the paged scroller, which lands on the fourth sheep.
# Usage: window_shop_drag.sh WOOLLY_TEST (the test build: the scene is a test scene)
# Skips (exit 0, one line) when the virtual display cannot start.
set -u
woolly=${1:?usage: window_shop_drag.sh WOOLLY}
source "$(dirname "$0")/virtual_display.sh"
start_display
start_game --scene _TestShop
# The home controller takes no action for its first 1.5 s.
sleep 2.5

# The window is 1280 x 720: the 1920 x 1080 canvas at two thirds, y down. The store button
# sits at canvas (960, 540); the carousel's row at canvas y 610, window y 313.
xdotool mousemove --window "$wid" 640 360 click 1
sleep 1
xdotool mousemove --window "$wid" 933 313 mousedown 1
for x in $(seq 923 -20 263); do
    xdotool mousemove --window "$wid" "$x" 313
    sleep 0.03
done
xdotool mousemove --window "$wid" 267 313 mouseup 1
sleep 3
stop_game

if ! grep -q '"ev":"tap","target":"StoreBtn","handled":true' "$work/trace.jsonl"; then
    echo "FAIL: the click did not open the store; the trace was:"
    cat "$work/trace.jsonl"
    exit 1
fi
if grep -q '"ev":"tap","target":"\(0\|1\|2\|Items\|StoreScroller\)"' "$work/trace.jsonl"; then
    echo "FAIL: the drag was taken for a tap"
    exit 1
fi
if ! grep -q '"ev":"text","object":"NameText","text":"Midnight Scarf"' "$work/trace.jsonl"; then
    echo "FAIL: the drag did not bring the fourth sheep to the middle; the trace was:"
    grep '"ev":"\(tap\|text\)"' "$work/trace.jsonl"
    exit 1
fi
echo "ok: a mouse drag in the window paged the store two sheep on"
