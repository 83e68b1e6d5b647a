#!/bin/sh
# Plays all 65 levels headless with the built-in player, three processes at a
# time, and prints the table (release build with its generated maps; not part
# of the tests).
#   scripts/battle-sim-all.sh [battle_sim options, e.g. --seed 5 --speed 2 --jobs 4]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release -j 3 >/dev/null
exec build/release/tools/battle_sim/battle_sim --levels all --jobs 3 "$@"
