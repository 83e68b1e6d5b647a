#!/usr/bin/env bash
# Builds the threaded test programs with ThreadSanitizer (preset "tsan") and
# runs each; any race or lock-order report fails the run. The engine's: the
# object count, the director's hand-over and the schedulers, the HTTP client's
# workers; the social programs', with the game art they draw. Extra arguments
# go to every test program (for example --gtest_filter=*Soak*). KS_TSAN_TESTS
# picks programs by folder under tests/ (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
tests=${KS_TSAN_TESTS:-engine/base engine/core engine/network social/battleshare social/fakenet
    social/gameserver social/screens social/share social/walkthrough social/weibo}
targets=()
for folder in $tests; do
    targets+=("test_${folder//\//_}")
done
# The social programs draw the game art.
if [[ $tests == *social/* ]]; then
    targets+=(game_assets)
fi
cmake --preset tsan >/dev/null
# The art tool runs during the build, instrumented too: it is not under test here.
TSAN_OPTIONS="report_bugs=0 exitcode=0" cmake --build --preset tsan -j "${KS_JOBS:-$(nproc)}" --target "${targets[@]}"
root=$PWD
failed=()
for folder in $tests; do
    program=test_${folder//\//_}
    echo "== $program"
    # Exit code 66 marks a sanitizer report; a failed test gives 1.
    if ! (cd "build/tsan/tests/$folder" &&
          LP_NUM_THREADS=0 \
          TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$root/scripts/tsan-suppressions.txt ${TSAN_OPTIONS:-}" \
          "./$program" "$@"); then
        failed+=("$program")
    fi
done
if ((${#failed[@]})); then
    echo "tsan: failed: ${failed[*]}" >&2
    exit 1
fi
echo "tsan: clean"
