#!/usr/bin/env bash
# Plays a saved microblog login whose own-progress upload alone is refused for
# its game token while the game token's renewal is slow, in a window of a
# virtual X display, with the mouse. The player has 20 friends who played,
# none on her saved map and none with a picture on this computer; the game
# server knows them as hers only once her friend list is posted. A proxy
# before the game server (scripts/window/game_server_faults.py) refuses the
# first upload once the friend-list post is under way, holds the post until
# the renewal has started, and delays the renewal 5 s: the post's answer, and
# the friends status it asks for, come while the game token is renewed. Every
# friend reaches the saved map, and every friend's head is written, within a
# minute of level selection; the status goes with the renewed token, the
# upload goes again, and the game exits 0 when its window is closed.
# Screenshots and logs stay in the folder printed at the end. Not part of the
# tests (it needs an X server).
#   scripts/window-renewal-status.sh [PRESET]   (default: release when built, else asan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/microblog.sh
microblog_setup "${1:-}"

# alice (1001) and 20 friends at levels 10 to 29.
friendCount=20
microblog_friends $friendCount
token=$(microblog_new_token)
microblog_start_services --users "$users" --friends "$friends" --saved-tokens "1001:$token"
microblog_record_play "$rows"
# The game talks to the proxy, the proxy to the game server.
faults="$WINDOW_OUT/game-server-faults.log"
start_listening microblog_services faultsPort "$WINDOW_OUT/game-server-faults.out" \
  "$WINDOW_PYTHON" scripts/window/game_server_faults.py --upstream "http://127.0.0.1:$server_port" \
  --log "$faults" --auth-delay 5 ||
  window_fail "the game server's proxy did not start"
server_port=$faultsPort
microblog_write_settings
# Her saved map is empty, and her own progress has not been uploaded: the
# first map asks for the upload.
microblog_saved_login "$token" ""
sed -i 's/"upedinfo":true/"upedinfo":false/' "$data/weibo.dat"
grep -q '"upedinfo":false' "$data/weibo.dat" || window_fail "the saved login still counts the upload as done"
# alice's own picture is on this computer: the profiles asked are her friends'.
microblog_own_picture

heads() { find "$data/head" -name '2*.jpg' 2>/dev/null | wc -l; }
mapEntries() { grep -o '"uid":"2[0-9]*"' "$data/weibo.dat" 2>/dev/null | wc -l; }
# The proxy's lines of ACTION that have PATTERN, and the first one's number.
faultLines() { grep -E "^[0-9.]+ $1 .*$2" "$faults" || true; }
firstLine() { grep -nE "^[0-9.]+ $1 .*$2" "$faults" | head -1 | cut -d: -f1; }

# Logged in already: the start button leads to level selection, which uploads
# the player's progress and posts her friend list.
microblog_start_game
microblog_wait_level_selection 60 "level selection"
shown=$SECONDS

until [ "$(mapEntries)" -ge $friendCount ] && [ "$(heads)" -ge $friendCount ]; do
  kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while the friends came"
  [ $((SECONDS - shown)) -lt 60 ] ||
    window_fail "$(mapEntries) of $friendCount friends on the saved map and $(heads) heads a minute after level selection"
  microblog_close_gems_notice
  sleep 1
done
window_log "$(mapEntries) friends on the saved map and $(heads) heads $((SECONDS - shown)) s after level selection"
sleep 2
microblog_close_gems_notice
window_shot map

# What the proxy did, in the order the answers went.
sed 's/^/window: proxy: /' "$faults" >&2
[ "$(faultLines upstatus 'refused')" != "" ] || window_fail "no upload was refused"
[ "$(faultLines upstatus 'refused' | wc -l)" -eq 1 ] || window_fail "more than one upload refused"
[ -n "$(faultLines upstatus 'refused .*with the friend-list post under way')" ] ||
  window_fail "the upload's refusal came without the friend-list post under way"
[ -n "$(faultLines postfuids "held until the upload's refusal and the renewal's start, forwarded: 200 error_code=0")" ] ||
  window_fail "the friend-list post was not answered while the game token was renewed"
renewal=$(firstLine auth 'forwarded: 200 error_code=0 with a token')
[ -n "$renewal" ] || window_fail "no game token was renewed"
[ -z "$(faultLines getfuidsstatus "with the (first|other) token.* friends=[1-9]")" ] ||
  window_fail "friends came with a status not asked with the renewed token: the fault's order was not reached"
status=$(firstLine getfuidsstatus "with the renewed token, forwarded: 200 error_code=0 friends=$friendCount")
[ -n "$status" ] && [ "$status" -gt "$renewal" ] ||
  window_fail "no friends status with the renewed token after the renewal brought the $friendCount friends"
upload=$(firstLine upstatus 'forwarded: 200 error_code=0')
[ -n "$upload" ] && [ "$upload" -gt "$renewal" ] || window_fail "the upload did not go again after the renewal"
window_log "the proxy refused one upload, answered the post during the renewal; the status went with the renewed token and the upload again"

microblog_close_and_pass
