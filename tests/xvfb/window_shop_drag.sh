#!/usr/bin/env bash
# Plays the small store scene in a real window on a virtual X display, opens the store and
# drags the sheep carousel two pages to the left with the mouse held down: the scroll view
# follows the finger and hands the drag to the paged scroller, which lands on the fourth sheep.
# Usage: window_shop_drag.sh WOOLLY
# Skips (exit 0, one line) when the virtual display cannot start.
set -u
woolly=${1:?usage: window_shop_drag.sh WOOLLY}
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skip: $tool is not installed"
        exit 0
    fi
done
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
n=$((90 + $$ % 100))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "/tmp/.X11-unix/X$n" ]; then
    echo "skip: Xvfb could not start ($(head -n 1 "$work/xvfb.log"))"
    exit 0
fi
export DISPLAY=":$n"

"$woolly" --scene _TestShop --trace "$work/trace.jsonl" --data-dir "$work/data" >"$work/game.log" 2>&1 &
game_pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name "Woolly Road" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    if ! kill -0 "$game_pid" 2>/dev/null; then
        echo "FAIL: the game ended before its window opened:"
        cat "$work/game.log"
        exit 1
    fi
    sleep 0.1
done
if [ -z "$wid" ]; then
    echo "FAIL: no game window within 10 s"
    exit 1
fi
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
kill -TERM "$game_pid"
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
game_pid=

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
