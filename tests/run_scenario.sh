#!/usr/bin/env bash
# Runs one scenario script through the headless game with a fresh data folder.
# Usage: run_scenario.sh WOOLLY SCRIPT
# A script with the line "# checks: no warn line" also fails when its whole trace holds a warn
# line, wherever it falls between the script's own checks.
set -u
woolly=$1
script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
if ! grep -q '^# checks: no warn line' "$script"; then
  # shellcheck disable=SC2086
  exec "$woolly" --headless --data-dir "$data" --script "$script" $args
fi
# shellcheck disable=SC2086
"$woolly" --headless --data-dir "$data" --script "$script" --trace "$data/trace.jsonl" $args || exit $?
if grep '"ev":"warn"' "$data/trace.jsonl" | head -n 5 | grep . >&2; then
  echo "$script: the trace holds warn lines" >&2
  exit 1
fi
