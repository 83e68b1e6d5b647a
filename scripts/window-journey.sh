#!/usr/bin/env bash
# Plays the game in a window of a virtual X display with the mouse, as a new
# player would after ./run.sh: the comic after the launch picture, main menu, level selection,
# level 1's information, its battle (lesson skipped); then the window is
# hidden and shown again (minimise and restore) and the battle must come back
# paused with the life cycle logged in order. Screenshots and logs stay in
# the folder printed at the end. Not part of the tests (it needs an X server).
#   scripts/window-journey.sh [PRESET]   (default: the release build of ./run.sh
#                                          when there is one, else asan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/session.sh
window_pick_build "${1:-}"
game="$window_build/proj.linux/vantorel"
resources="$window_build/Resources"
scripts/install-deps.sh --window

window_start_display
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
window_start_game "$game" --resources "$resources" --data-dir "$WINDOW_OUT/data"

window_wait_pixel 300 420 '#9fdcff' 60 "the comic"
window_shot comic
# The comic takes a click once it has played.
window_click_until 480 320 450 191 '#f59a23' 90 "main menu"
window_shot main-menu
window_click 532 191
# The first start offers the microblog login once: closed by its cross.
window_wait_pixel 360 220 '#5cc14a' 30 "the microblog login offer"
window_click 812 513
window_wait_pixel 84 372 '#5fc4f0' 60 "level selection with level 1"
window_shot level-select
window_click 104 372
window_wait_pixel 78 320 '#c07a3c' 30 "level 1's information"
window_wait_pixel 420 130 '#5cc14a' 10 "its play button"
window_shot level-info
window_click 480 143
window_wait_pixel 585 440 '#e0474c' 60 "level 1's lesson"
window_shot lesson
window_click 858 152
# The countdown's shade dims the gold counter; the battle runs once it has
# gone. Closing the lesson shows the counter bright for a frame or two before
# the shade, which a loaded machine can stretch past a probe.
window_wait_pixel 66 612 '#4d3f13' 30 "the countdown"
window_shot countdown
window_wait_pixel 66 612 '#ffd23f' 30 "the battle's gold counter after the countdown"
window_shot battle

# Minimise and restore: the window is hidden, shown and focused again.
marker=$(wc -l <"$WINDOW_OUT/game.log")
xdotool windowunmap "$window_id"
sleep 2
xdotool windowmap "$window_id"
sleep 1
xdotool windowfocus "$window_id"
window_wait_pixel 450 120 '#fff4d6' 30 "the pause menu"
window_shot paused
order=$(tail -n +"$((marker + 1))" "$WINDOW_OUT/game.log" | grep -oE 'shell: (resign active|background|foreground|active)' |
  sed 's/shell: //' | paste -sd, -)
[ "$order" = "resign active,background,foreground,active" ] || window_fail "life cycle logged as '$order'"
window_log "life cycle: $order"
window_pngs
window_log "passed; screenshots and logs in $WINDOW_OUT"
