# Shared by the window tests: a virtual X display and the game in a window on it.
# Source it after setting `woolly`; then call `start_display` and `start_game ARGS...`.
# Leaves `work` (a scratch folder), `wid` (the game window) and `game_pid`; cleans up on exit.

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

# A virtual display (1280x720 unless a size is given); skips the test (exit 0) when it cannot
# start. Xvfb picks the free display number itself and writes it to the file given as fd 3
# once it takes clients (-displayfd): a number chosen here first could be taken by another
# server before this one claims it.
start_display() {
    local size=${1:-1280x720}
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local n=
    for _ in $(seq 200); do
        n=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$work/display")
        [ -n "$n" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$n" ]; then
        echo "skip: Xvfb could not start ($(head -n 1 "$work/xvfb.log"))"
        exit 0
    fi
    export DISPLAY=":$n"
}

# The game in a window with the given options, its trace in $work/trace.jsonl; waits for
# the window (fails the test when none comes within 10 s).
start_game() {
    "$woolly" "$@" --trace "$work/trace.jsonl" --data-dir "$work/data" >"$work/game.log" 2>&1 &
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
}

# Closes the game as its window manager would, and waits (up to 5 s) for it to end, so that its
# trace is complete.
stop_game() {
    kill -TERM "$game_pid"
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    game_pid=
}
