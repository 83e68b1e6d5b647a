#!/usr/bin/env bash
# Logs in to the microblog network in a window of a virtual X display, with
# the mouse, as a player with 82 friends who played, none with a picture on
# this computer yet, on a fake network that answers only after 40 ms: the
# login completes, every friend's head reaches the level map, no request is
# turned away for a full queue, and the game exits 0 when its window is
# closed. Screenshots and logs stay in the folder printed at the end. Not
# part of the tests (it needs an X server).
#   scripts/window-crowded-login.sh [PRESET]   (default: release when built, else asan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/microblog.sh
microblog_setup "${1:-}"

# alice (1001) with bob, carol and 80 more friends at levels 10 to 89.
friendCount=80
users="1001:alice,1002:bob,1003:carol"
friends="1001-1002,1001-1003"
rows="('1002','1001',3),('1003','1001',6)"
for ((i = 0; i < friendCount; i++)); do
  users+=",$((2000 + i)):friend$((2000 + i))"
  friends+=",1001-$((2000 + i))"
  rows+=",('$((2000 + i))','1001',$((10 + i)))"
done
microblog_start_services --delay-ms 40 --users "$users" --friends "$friends"
microblog_record_play "$rows"

microblog_write_settings

microblog_start_game
window_wait_pixel 360 220 '#5cc14a' 30 "the microblog login offer"
window_click 480 211
microblog_wait_login_page 30
window_shot login-page
# alice's button, the list's first.
window_click 480 467
window_wait_pixel 360 495 '#3d9be9' 60 "the first login's gems"
window_shot reward
window_click 480 230
sleep 1
window_click 450 191
window_wait_pixel 84 372 '#5fc4f0' 60 "level selection"

heads() { find "$data/head" -name '*.jpg' 2>/dev/null | wc -l; }
deadline=$((SECONDS + 180))
until [ "$(heads)" -ge $((friendCount + 3)) ]; do
  kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while the heads came"
  [ $SECONDS -lt $deadline ] || window_fail "$(heads) of $((friendCount + 3)) heads after 180 s"
  sleep 1
done
window_log "$(heads) heads: the player's and every friend's"
# The heads are drawn on the map.
sleep 2
window_shot map
# bob's and carol's heads by levels 3 and 6.
window_pixel_is 484 382 '#f4f039' 40 || window_fail "no head by level 3's flag"
window_pixel_is 186 168 '#ffd639' 40 || window_fail "no head by level 6's flag"
log="$data/UNIT_LOG.log"
! grep -q refused "$log" || window_fail "requests refused: $(grep -c refused "$log")"

microblog_close_and_pass
