#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 60).
# Every target runs; the script fails when any of them reports a crash, a leak
# or a sanitizer finding (undefined behaviour aborts the target too).
# Usage: scripts/fuzz.sh [SECONDS] [target-name-filter]
# FUZZ_SEED fixes the fuzzers' random seed, so a short run repeats the same
# inputs each time (a run of its own seed each time when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --fuzz
source scripts/ccache-env.sh
seconds="${1:-60}"
filter="${2:-}"
cmake --preset fuzz >/dev/null
# Only the fuzz targets (and what they link) are built. FUZZ_JOBS caps the build.
mapfile -t targets < <(find tests/fuzz -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
cmake --build --preset fuzz -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
failed=()
for target in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  case "$name" in *"$filter"*) ;; *) continue ;; esac
  corpus="build/fuzz/corpus/$name"
  findings="build/fuzz/findings/$name"
  mkdir -p "$corpus" "$findings"
  seeds="tests/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  log="build/fuzz/findings/$name.log"
  echo "== $name for ${seconds}s"
  status=0
  "$target" -max_total_time="$seconds" ${FUZZ_SEED:+-seed="$FUZZ_SEED"} -rss_limit_mb=4096 -artifact_prefix="$findings/" \
    "$corpus" $seeds >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ *DONE|Done [0-9]+ runs)' "$log" | tail -n 1 || true
  # A report that did not stop the target still counts as a finding.
  if [ "$status" -ne 0 ] || grep -qE 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$log"; then
    echo "!! $name failed (exit $status); log: $log"
    grep -m 5 -E 'runtime error:|ERROR: |SUMMARY: ' "$log" || true
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing clean"
