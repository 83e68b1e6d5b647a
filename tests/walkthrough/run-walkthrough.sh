#!/bin/sh
# Plays a screen script on a fresh writable folder: GAME RESOURCES SCRIPT SIZE WORKDIR.
set -e
rm -rf "$5"
mkdir -p "$5"
cd "$5"
ASAN_OPTIONS=detect_leaks=0 exec "$1" --headless --size "$4" --script "$3" --resources "$2" --data-dir data
