#!/usr/bin/env bash
# Logs in as another account on the login page that a refusal opened over the
# level map, in a window of a virtual X display, with the mouse. The saved
# login is alice's: 20 friends who played, their heads on this computer and on
# the map. The network has let her token expire, so its first refusal opens
# the login page over the map; there the player logs in as bob, who has 20
# friends of his own. His token answer arrives on the network client's worker
# thread, yet alice's heads leave the map on the main thread: the engine logs
# each kind of change of the scene graph off that thread (a node added,
# removed or cleaned up, a timer or update scheduled or unscheduled on the
# main scheduler, an action run or stopped), and the game's log must have no
# such line. bob's friends reach the map within a minute, alice's are gone
# from it, and the game exits 0 when its window is closed. Screenshots and
# logs stay in the folder printed at the end. Not part of the tests (it needs
# an X server).
#   scripts/window-other-account-login.sh [PRESET]   (default: release when built, else asan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/microblog.sh
microblog_setup "${1:-}"

# alice (1001) and 20 friends at levels 10 to 29; bob (1000, the login page's
# first account) and 20 friends of his at levels 2 to 21 (those up to 12 in
# view on the map's first screen).
friendCount=20
microblog_friends $friendCount
users+=",1000:bob"
for ((i = 0; i < friendCount; i++)); do
  uid=$((3000 + i))
  users+=",$uid:friend$uid"
  friends+=",1000-$uid"
  rows+=",('$uid','1000',$((2 + i)))"
done
oldToken=$(microblog_new_token)
microblog_start_services --users "$users" --friends "$friends" --expired-tokens "1001:$oldToken"
microblog_record_play "$rows"
microblog_write_settings
microblog_saved_login "$oldToken" "$map"
# alice's friends' pictures are on this computer: their heads stand on the map
# as soon as it shows.
mkdir -p "$data/head"
for ((i = 0; i < friendCount; i++)); do
  curl -sf "http://127.0.0.1:$network_port/avatars/$((2000 + i)).jpg" -o "$data/head/$((2000 + i)).jpg" ||
    window_fail "no picture of friend $((2000 + i)) from the fake network"
done

offThread() { grep "off the main thread" "$WINDOW_OUT/game.log" || true; }
# Files of bob's friends' heads, and entries of the saved map by whose friends they are.
bobHeads() { find "$data/head" -name '30*.jpg' 2>/dev/null | wc -l; }
mapEntries() { grep -o "\"uid\":\"$1[0-9]*\"" "$data/weibo.dat" 2>/dev/null | wc -l; }

# Logged in already: the start button leads to level selection, where the
# heads are placed and the old token's first refusal opens the login page.
microblog_start_game
microblog_wait_login_page 60
[ "$(microblog_count ' 401 ')" -ge 1 ] || window_fail "the login page opened with no refusal of the old token"
window_shot login-page-over-the-map
# bob's button, the list's first.
window_click 480 467
loggedIn=$SECONDS

until [ "$(bobHeads)" -ge $friendCount ] && [ "$(mapEntries 30)" -ge $friendCount ]; do
  kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while bob's friends came"
  [ $((SECONDS - loggedIn)) -lt 60 ] ||
    window_fail "$(bobHeads) of $friendCount heads and $(mapEntries 30) map entries of bob's friends a minute after the login"
  sleep 1
done
window_log "bob's $(bobHeads) friends' heads and map entries $((SECONDS - loggedIn)) s after the login"
grep -q '"myuid":"1000"' "$data/weibo.dat" || window_fail "the saved login is not bob's"
[ "$(mapEntries 20)" -eq 0 ] || window_fail "alice's friends are still on bob's map"
# A first login of this save brings its gems; their notice is closed.
microblog_close_gems_notice 30
window_shot map

lines=$(offThread)
[ -z "$lines" ] || window_fail "the scene graph was changed off the main thread: $lines"
window_log "no change of the scene graph off the main thread in the game's log"
microblog_one_login ' 401 '

microblog_close_and_pass
