#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and runs every
# test through CTest. Extra arguments go to ctest (for example -L engine).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
source scripts/ccache-env.sh

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
# A few tests play real-time audio or drive real processes; under a loaded
# machine they may miss their window, so a failed test gets two more tries.
ctest --preset asan -j "$(nproc)" --repeat until-pass:3 "$@"
