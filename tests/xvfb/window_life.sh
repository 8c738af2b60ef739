#!/usr/bin/env bash
# The game in a real window on a virtual X display goes to the background when another window
# takes the focus and comes back when it gets it again: no frame runs meanwhile (the two `life`
# lines have the same frame) and the music goes on from where it was.
# Usage: window_life.sh WOOLLY
# Skips (exit 0, one line) when the virtual display cannot start or xclock is missing.
set -u
woolly=${1:?usage: window_life.sh WOOLLY}
source "$(dirname "$0")/virtual_display.sh"
if ! command -v xclock >/dev/null 2>&1; then
    echo "skip: xclock (x11-apps) is not installed"
    exit 0
fi
start_display
start_game --scene _Home
xdotool windowfocus --sync "$wid"
sleep 1.5 # the home screen and its music
xclock &
clock_pid=$!
clock=
for _ in $(seq 50); do
    clock=$(xdotool search --name xclock 2>/dev/null | head -n 1)
    [ -n "$clock" ] && break
    sleep 0.1
done
[ -n "$clock" ] || { echo "FAIL: no xclock window"; kill "$clock_pid"; exit 1; }
xdotool windowfocus --sync "$clock"
sleep 1.5 # away: no frame should run
xdotool windowfocus --sync "$wid"
sleep 0.5
kill "$clock_pid" 2>/dev/null
stop_game

python3 - "$work/trace.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
life = [l for l in lines if l["ev"] == "life"]
states = [l["state"] for l in life]
if states[:2] != ["background", "foreground"]:
    sys.exit("FAIL: the life lines were %s" % states)
away, back = life[0], life[1]
if away["f"] != back["f"] or away["t"] != back["t"]:
    sys.exit("FAIL: frames ran in the background: %s then %s" % (away, back))
if away["music"] is None or away["music"] != back["music"]:
    sys.exit("FAIL: the music did not go on from where it was: %s then %s" % (away, back))
later = [l for l in lines if l["f"] > back["f"]]
if not later:
    sys.exit("FAIL: no frame ran after the window came back")
print("ok: in the background from frame %d, music at %s s, and on from there" % (away["f"], away["music"]))
PY
