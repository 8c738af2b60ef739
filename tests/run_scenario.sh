#!/usr/bin/env bash
# Runs one scenario script through the headless game with a fresh data folder.
# Usage: run_scenario.sh WOOLLY SCRIPT
set -u
woolly=$1
script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
exec "$woolly" --headless --data-dir "$data" --script "$script" $args
