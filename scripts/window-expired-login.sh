#!/usr/bin/env bash
# Plays a saved microblog login that the network has let expire since the
# last run, in a window of a virtual X display, with the mouse: the player
# has 20 friends who played, none with a picture on this computer yet. Every
# call with the old token is refused (21327); the first refusal ends that
# login, and nothing more is asked with its token. One login page opens, one
# login serves every request, every friend's head is written within a
# minute, and the game exits 0 when its window is closed. Screenshots and logs stay in the folder printed at the
# end. Not part of the tests (it needs an X server).
#   scripts/window-expired-login.sh [PRESET]   (default: release when built, else asan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/microblog.sh
microblog_setup "${1:-}"

# alice (1001) and 20 friends at levels 10 to 29; the token of her saved login expired.
friendCount=20
microblog_friends $friendCount
oldToken=$(microblog_new_token)
microblog_start_services --users "$users" --friends "$friends" --expired-tokens "1001:$oldToken"
microblog_record_play "$rows"
microblog_write_settings
# The game token of the saved login is still good on the game server.
microblog_saved_login "$oldToken" "$map"

# Logged in already: the start button leads to level selection, where the
# old token's refusals open the login page.
microblog_start_game
microblog_wait_login_page 60
# The old token was refused; a few seconds more ask nothing with it.
[ "$(microblog_count ' 401 ')" -ge 1 ] || window_fail "the login page opened with no refusal of the old token"
sleep 3
window_shot login-page
oldTokenAsks=$(grep -c ' /2/' "$WINDOW_OUT/fakenet.log" || true)
[ "$oldTokenAsks" -eq "$(microblog_count ' 401 ')" ] || window_fail "asked with the old token after its refusal"
# alice's button, the list's first.
window_click 480 467
loggedIn=$SECONDS

heads() { find "$data/head" -name '2*.jpg' 2>/dev/null | wc -l; }
until [ "$(heads)" -ge $friendCount ]; do
  kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while the heads came"
  [ $((SECONDS - loggedIn)) -lt 60 ] || window_fail "$(heads) of $friendCount friends' heads a minute after the login"
  sleep 1
done
window_log "$(heads) friends' heads $((SECONDS - loggedIn)) s after the login"
# The first login of this save brings its gems; their notice is closed.
sleep 1
microblog_close_gems_notice
sleep 2
window_shot map
microblog_one_login ' 401 '

microblog_close_and_pass
