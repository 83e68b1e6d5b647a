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
source scripts/window/session.sh
source scripts/listening-port.sh
window_pick_build "${1:-}" server/vantorel-gameserver server/fakenet/vantorel-fakenet
build=$window_build
game="$build/proj.linux/vantorel"
server="$build/server/vantorel-gameserver"
fakenet="$build/server/fakenet/vantorel-fakenet"
scripts/install-deps.sh --window
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

services=()
stop_all() {
  window_stop
  local pid
  for pid in "${services[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_all EXIT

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
start_listening services network_port "$WINDOW_OUT/fakenet.log" \
  "$fakenet" --listen 127.0.0.1:0 --delay-ms 40 --users "$users" --friends "$friends" ||
  window_fail "the fake network did not start"
# The server makes its tables; the friends' progress goes in while it runs.
db="$WINDOW_OUT/gameserver.db"
start_listening services server_port "$WINDOW_OUT/gameserver.log" \
  "$server" --listen 127.0.0.1:0 --db "$db" --network-api "http://127.0.0.1:$network_port/" ||
  window_fail "the game server did not start"
now=$(date +%s)
sqlite3 -cmd ".timeout 5000" "$db" "
  CREATE TEMP TABLE played(uid TEXT, fuid TEXT, pos INTEGER);
  INSERT INTO played VALUES $rows;
  INSERT INTO friends(uid, fuid) SELECT uid, fuid FROM played;
  INSERT INTO statuses(uid, pos, gold, silver, dateline) SELECT uid, pos, 1, 1, $now FROM played;"

data="$WINDOW_OUT/data"
mkdir -p "$data"
base="http://127.0.0.1:$network_port"
cat >"$data/settings.json" <<JSON
{"gameServer": {"base": "http://127.0.0.1:$server_port/v1/do.php?"},
 "microblog": {"apiBase": "$base", "redirect": "$base/sina2/callback"}}
JSON

window_start_display
window_start_game "$game" --resources "$build/Resources" --data-dir "$data"
window_wait_pixel 300 420 '#9fdcff' 60 "the comic"
window_click_until 480 320 450 191 '#f59a23' 90 "main menu"
window_click 450 191
window_wait_pixel 360 220 '#5cc14a' 30 "the microblog login offer"
window_click 480 211
window_wait_pixel 140 610 '#f2e1b9' 30 "the network's login page"
window_wait_pixel 40 320 '#ffffff' 10 "its account list"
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

# Closing the window ends the game.
window_close
[ "$window_game_status" -eq 0 ] || window_fail "the game exited with $window_game_status after its window closed"
window_log "the window closed; the game exited 0"
window_pngs
window_log "passed; screenshots and logs in $WINDOW_OUT"
