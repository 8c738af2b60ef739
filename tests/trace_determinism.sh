#!/usr/bin/env bash
# The same seed, script and data give a byte-identical trace; another seed changes the
# random rolls of the sample scene.
set -eu
woolly=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$woolly" --headless --data-dir "$work/data$1$2" --seed "$1" --script "$script" --trace "$work/trace$1$2"; }
run 5 a
run 5 b
run 6 a
cmp "$work/trace5a" "$work/trace5b" || { echo "same seed, different traces"; exit 1; }
if cmp -s "$work/trace5a" "$work/trace6a"; then echo "another seed gave the same rolls"; exit 1; fi
grep -q '"text":"roll ' "$work/trace5a" || { echo "no rolls in the trace"; exit 1; }
echo "traces identical for one seed and different for another"
