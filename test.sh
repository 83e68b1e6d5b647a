#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and runs every
# test through CTest, one process per test program; then prints one line per
# test case and the closing count. Extra arguments go to ctest (for example
# -L engine).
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
ctest --preset asan -j "$(nproc)" --output-junit test-results/ctest.xml "$@" || status=$?
scripts/test-summary.py "$results/ctest.xml" "$results" || status=1
exit "$status"
