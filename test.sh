#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and runs every
# test through CTest, one process per test program (or shard); then prints one
# line per test case and the closing count. Extra arguments go to ctest (for
# example -L engine).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
source scripts/ccache-env.sh

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
results=build/asan/test-results
rm -rf "$results"
mkdir -p "$results"
status=0
ctest --preset asan -j "$(nproc)" -LE realtime --output-junit test-results/ctest.xml "$@" || status=$?
# Tests that mix sound in real time (label realtime) may fall behind on a
# loaded machine: they alone get a second try.
ctest --preset asan -j "$(nproc)" -L realtime --no-tests=ignore --repeat until-pass:2 \
    --output-junit test-results/ctest-realtime.xml "$@" || status=$?
scripts/test-summary.py "$results" "$results/ctest.xml" "$results/ctest-realtime.xml" || status=1
exit "$status"
