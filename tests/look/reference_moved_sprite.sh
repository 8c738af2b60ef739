#!/usr/bin/env bash
# The reference check must notice a change to the look: level 1's door moved by 0.3 units in a
# copy of the assets fails it, the untouched copy passes it.
# Usage: reference_moved_sprite.sh WOOLLY_TEST ASSETS REFDIR
set -euo pipefail
woolly=$1
assets=$2
refdir=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$assets" "$work/assets"
if ! "$here/tools/reference_shots.py" check "$woolly" "$refdir" --assets "$work/assets" --only level1 >/dev/null; then
    echo "the untouched assets should pass the reference check"
    exit 1
fi
python3 - "$work/assets/scenes/Level1.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
door = next(o for o in scene["objects"] if o.get("name") == "Door")
door["position"][0] += 0.3
json.dump(scene, open(path, "w"), indent=1)
PY
if "$here/tools/reference_shots.py" check "$woolly" "$refdir" --assets "$work/assets" --only level1 2>"$work/err"; then
    echo "a moved door passed the reference check"
    exit 1
fi
grep -q "level1" "$work/err"
echo "a moved door fails the reference check: $(grep level1 "$work/err" | head -n 1)"
