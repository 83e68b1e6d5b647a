#!/usr/bin/env bash
# Builds the social tests with ThreadSanitizer (preset "tsan": the social test
# programs and the game art they draw) and runs each program; any race or
# lock-order report fails the run. Extra arguments go to every test program
# (for example --gtest_filter=*Soak*). KS_TSAN_TESTS picks programs by folder
# (default: all of tests/social).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
cmake --preset tsan >/dev/null
# The art tool runs during the build, instrumented too: it is not under test here.
TSAN_OPTIONS="report_bugs=0 exitcode=0" cmake --build --preset tsan -j "${KS_JOBS:-$(nproc)}"
root=$PWD
tests=${KS_TSAN_TESTS:-battleshare fakenet gameserver screens share walkthrough weibo}
failed=()
for name in $tests; do
    echo "== test_social_$name"
    # Exit code 66 marks a sanitizer report; a failed test gives 1.
    if ! (cd "build/tsan/tests/social/$name" &&
          LP_NUM_THREADS=0 \
          TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$root/scripts/tsan-suppressions.txt ${TSAN_OPTIONS:-}" \
          "./test_social_$name" "$@"); then
        failed+=("$name")
    fi
done
if ((${#failed[@]})); then
    echo "tsan-social: failed: ${failed[*]}" >&2
    exit 1
fi
echo "tsan-social: clean"
