#!/bin/sh
# Plays a screen script on a fresh writable folder: GAME RESOURCES SCRIPT SIZE WORKDIR [GAME OPTIONS...].
set -e
rm -rf "$5"
mkdir -p "$5"
game=$1 resources=$2 script=$3 size=$4
cd "$5"
shift 5
ASAN_OPTIONS=detect_leaks=0 exec "$game" --headless --size "$size" --script "$script" --resources "$resources" --data-dir data "$@"
