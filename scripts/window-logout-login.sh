#!/usr/bin/env bash
# Logs out while answers of the old session are still on their way, then logs
# in again as the same player, in a window of a virtual X display, with the
# mouse. The player (a saved login) has 20 friends who played, none with a
# picture on this computer yet. The first five friends' profiles are asked
# with the saved token; the fake network refuses the first five answers for
# it as expired (21327) and holds those asked before the player has logged
# out (the game sends one request at a time, the others wait behind it; it
# gives up on one after 15 s and sends the next). The player logs out in the
# settings while they are under way; then the held answers go: no login page
# opens until the player asks for one, nothing more is asked with the old
# token, one login serves, every friend's head is written within a minute of
# it, and the game exits 0 when its window is closed. Screenshots and logs
# stay in the folder printed at the end. Not part of the tests (it needs an X
# server).
#   scripts/window-logout-login.sh [PRESET]   (default: release when built, else asan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/microblog.sh
microblog_setup "${1:-}"

# alice (1001) and 20 friends at levels 10 to 29.
friendCount=20
microblog_friends $friendCount
token=$(microblog_new_token)
microblog_start_services --users "$users" --friends "$friends" --saved-tokens "1001:$token" \
  --hold-refused-profiles 5
fakenet_pid=${microblog_services[0]}
microblog_record_play "$rows"
microblog_write_settings
microblog_saved_login "$token" "$map"
# alice's own picture is on this computer: the profiles asked are her friends'.
microblog_own_picture

heads() { find "$data/head" -name '2*.jpg' 2>/dev/null | wc -l; }
# Waits up to SECONDS for PATTERN to stand COUNT times in the fake network's
# log: PATTERN COUNT SECONDS WHAT.
wait_logged() {
  local deadline=$((SECONDS + $3))
  until [ "$(microblog_count "$1")" -ge "$2" ]; do
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while waiting for $4"
    [ $SECONDS -lt $deadline ] || window_fail "no $4 after $3 s"
    sleep 0.5
  done
  window_log "$4"
}

# Logged in already: the start button leads to level selection, which asks
# for the friends' profiles; the first answer is held.
microblog_start_game
microblog_wait_level_selection 60 "level selection"
wait_logged 'GET /2/users/show.json held' 1 60 "a profile answer held"
window_shot held

# Back to the main menu, whose advertisement (when one shows) is closed. The
# held answers must go before the game gives up on them (15 s): no long waits.
back_to_main_menu() {
  xdotool key --window "$window_id" Escape
  sleep 2
  if window_pixel_is 378 241 '#f59a23' 40; then
    window_shot "advertisement-$1"
    window_click 378 241
    sleep 1
  fi
  window_wait_pixel 450 191 '#f59a23' 30 "main menu $1"
}
# Then the settings: log out and confirm.
back_to_main_menu again
window_click 207 117
sleep 1
window_click 668 282
sleep 1
window_shot logout-confirmation
window_click 346 216
sleep 0.5
! grep -q '"token":"[^"]' "$data/weibo.dat" || window_fail "the login is still saved after the logout"
window_log "logged out"

# The old session's answers come back now, refused.
held=$(microblog_count 'GET /2/users/show.json held')
kill -USR1 "$fakenet_pid"
wait_logged 'GET /2/users/show.json 401' "$held" 10 "the $held held answer(s) refused"
sleep 5
window_shot after-refusals
[ "$(microblog_count 'GET /oauth2/authorize ')" -eq 0 ] || window_fail "a login page opened that the player did not ask for"
[ ! -e "$data/friends.dat" ] || window_fail "friends.dat was written with nobody logged in"
asked=$(microblog_count 'GET /2/users/show.json [0-9]')
window_log "no login page and no friend list while logged out; $((asked - held)) profile(s) asked after the logout"
[ "$asked" -eq "$held" ] || window_fail "profiles asked with the old token after the logout"

# The player logs in again, as alice.
window_click 668 282
microblog_wait_login_page 30
window_shot login-page
window_click 480 467
loggedIn=$SECONDS
wait_logged 'POST /oauth2/access_token 200' 1 30 "the login"
window_shot settings-after-login
# Back to the main menu, then level selection, where the heads stand.
back_to_main_menu "after the login"
window_click 450 191
microblog_wait_level_selection 60 "level selection after the login"

until [ "$(heads)" -ge $friendCount ]; do
  kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while the heads came"
  [ $((SECONDS - loggedIn)) -lt 60 ] || window_fail "$(heads) of $friendCount friends' heads a minute after the login"
  sleep 1
done
window_log "$(heads) friends' heads $((SECONDS - loggedIn)) s after the login"
sleep 2
window_shot map
microblog_one_login 'GET /2/users/show.json 401'

microblog_close_and_pass
