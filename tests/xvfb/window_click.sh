#!/usr/bin/env bash
# Plays the art gallery in a real window on a virtual X display, clicks its Play button with
# the mouse and checks that the tap reached the button; keeps a picture of the screen.
# Usage: window_click.sh WOOLLY [SCREENSHOT.png]
# Skips (exit 0, one line) when the virtual display cannot start.
set -u
woolly=${1:?usage: window_click.sh WOOLLY [SCREENSHOT.png]}
shot=${2:-}
source "$(dirname "$0")/virtual_display.sh"
start_display
start_game --scene _Gallery
sleep 1 # a few frames drawn

# The window is 1280 x 720: the 1920 x 1080 canvas at two thirds. The Play button's middle
# is at canvas (1600, 689), y up; in the window (1067, 261), y down.
xdotool mousemove --window "$wid" 1067 261 click 1
sleep 0.5
if [ -n "$shot" ]; then
    # xwd (x11-apps) takes the picture; a small converter next to this script makes a PNG.
    if command -v xwd >/dev/null 2>&1 && xwd -root -silent -out "$work/screen.xwd"; then
        if [ "${shot##*.}" = png ] && command -v python3 >/dev/null 2>&1; then
            python3 "$(dirname "$0")/xwd_to_png.py" "$work/screen.xwd" "$shot" || echo "note: picture not converted"
        else
            cp "$work/screen.xwd" "$shot"
        fi
    else
        echo "note: no screen picture taken (xwd from x11-apps is needed)"
    fi
fi
# Closing the window ends the game: its trace then says quit and end.
stop_game

if ! grep -q '"ev":"tap","target":"PlayBtn","handled":true' "$work/trace.jsonl"; then
    echo "FAIL: the click did not reach PlayBtn; the trace was:"
    cat "$work/trace.jsonl"
    exit 1
fi
if ! grep -q '"ev":"quit"' "$work/trace.jsonl"; then
    echo "FAIL: closing the window did not quit the game"
    cat "$work/trace.jsonl"
    exit 1
fi
echo "ok: a mouse click in the window tapped PlayBtn"
