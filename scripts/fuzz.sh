#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 60).
# Usage: scripts/fuzz.sh [SECONDS] [target-name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --fuzz
source scripts/ccache-env.sh
seconds="${1:-60}"
filter="${2:-}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
for target in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  case "$target" in *"$filter"*) ;; *) continue ;; esac
  corpus="build/fuzz/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/$(basename "$target")"
  [ -d "$seeds" ] || seeds=""
  echo "== $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=4096 "$corpus" $seeds
done
