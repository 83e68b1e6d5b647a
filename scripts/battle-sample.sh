#!/bin/sh
# Plays a fixed sample of levels and seeds headless and prints each JSON result
# line without its timings, so that two builds can be compared line by line:
#   scripts/battle-sample.sh [BUILD_DIR] > before.txt   # on the old build
#   scripts/battle-sample.sh [BUILD_DIR] > after.txt    # on the new one
#   diff before.txt after.txt                           # empty: same battles
# KS_SAMPLE_LEVELS and KS_SAMPLE_SEEDS override the sample.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
sim=$build/tools/battle_sim/battle_sim
levels=${KS_SAMPLE_LEVELS:-"1 5 13 27 40 59"}
seeds=${KS_SAMPLE_SEEDS:-"1 2"}
for level in $levels; do
    for seed in $seeds; do
        "$sim" --level "$level" --seed "$seed" 2>/dev/null |
            sed -e 's/"wall_seconds":[0-9.e+-]*,//' -e 's/"play_seconds":[0-9.e+-]*,//'
    done
done
