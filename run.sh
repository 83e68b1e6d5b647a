#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# game. Arguments go to the game, for example: ./run.sh --headless --frames 120
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
source scripts/ccache-env.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/proj.linux/vantorel --resources build/release/Resources "$@"
