#!/usr/bin/env bash
# The window scripts' search for a window by name, against a stand-in for
# xdotool that fails its first searches as a real one does when a window goes
# away during the search.
# Usage: window_find_test.sh SOURCE_DIR
set -euo pipefail
source "$1/scripts/window/find_window.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/xdotool" <<'STUB'
#!/bin/sh
# Answers BAD_WINDOW_SEARCHES searches with BadWindow, then lists WINDOWS
# (none: exit status 1, as xdotool when no window matches).
calls=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo "$calls" >"$CALLS"
if [ "$calls" -le "$BAD_WINDOW_SEARCHES" ]; then
    echo "X Error of failed request:  BadWindow (invalid Window parameter)" >&2
    exit 1
fi
[ -n "$WINDOWS" ] || exit 1
printf '%s\n' $WINDOWS
STUB
chmod +x "$work/xdotool"
export PATH="$work:$PATH" CALLS="$work/calls"

# A process that has ended, for a game that quit before its window showed.
sleep 0 &
ended=$!
wait "$ended"

passed=0
failed=0
# check NAME BAD_WINDOW_SEARCHES WINDOWS SECONDS PID EXPECT_OUTPUT EXPECT_CALLS:
# EXPECT_OUTPUT empty means the search fails.
check() {
    local name=$1 output status=0
    export BAD_WINDOW_SEARCHES=$2 WINDOWS=$3
    rm -f "$CALLS"
    output=$(window_find '^Vantorel$' "$4" "$5") || status=$?
    local calls
    calls=$(cat "$CALLS")
    if [ "$output" = "$6" ] && { [ -n "$6" ] || [ "$status" -ne 0 ]; } && [ "$calls" = "$7" ]; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name: printed '$output', status $status, $calls searches; want '$6' after $7"
        failed=$((failed + 1))
    fi
}

check "searches that die with BadWindow are made again" 2 "4194305" 60 "$$" 4194305 3
check "the first of several windows" 0 "4194305 4194320" 60 "$$" 4194305 1
check "no waiting once the game has ended" 0 "" 60 "$ended" "" 1
check "one search when no time is left" 1 "" 0 "" "" 1

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
