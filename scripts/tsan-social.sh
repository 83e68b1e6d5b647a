#!/usr/bin/env bash
# Builds the microblog tests with ThreadSanitizer (preset "tsan", only the
# targets they need) and runs them; any race or lock-order report fails.
# Extra arguments go to the test program (for example --gtest_filter=*Soak*).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "${KS_JOBS:-$(nproc)}"
cd build/tsan/tests/social/weibo
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" ./test_social_weibo "$@"
