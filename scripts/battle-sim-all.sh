#!/bin/sh
# Plays all 65 levels headless with the built-in player, one process per
# core, and prints the table (release build; not part of the tests).
#   scripts/battle-sim-all.sh [battle_sim options, e.g. --seed 5 --speed 2]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target battle_sim >/dev/null
exec build/release/tools/battle_sim/battle_sim --levels all "$@"
