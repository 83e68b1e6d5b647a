#!/usr/bin/env bash
# Logs out while a login page's code is being traded for a token, in a window
# of a virtual X display, with the mouse; the network holds the answer of
# that code exchange. Two ways to be logged in while an exchange is under way
# (FLOW):
#   map    The saved login is alice's, with a token the network has let
#          expire; the microblog program is installed on this computer and
#          logs in as alice. The old token's first refusal opens the login
#          page over the level map, where the player picks bob. The refusal
#          has ended alice's login, so the settings offer to connect (their
#          logout button shows only while a login stands, and the page of
#          such an exchange opens only while none does): the player connects
#          there, through the program, and alice is logged in while bob's
#          exchange is still under way. Settings already open do not change
#          at that login while the exchange is held; opened again, they show
#          the logout button. The game gives up this exchange after 15 s, so
#          the player's steps from the pick to the logout must fit in that (a
#          machine too busy for that fails with its own message).
#   share  The saved login is alice's, with a token the network takes but no
#          lifetime, so the share button of the friends' ranking on the level
#          map opens the share screens' own login page over a standing login.
#          The player picks alice there, leaves for the settings, which show
#          the logout button, while that exchange is held.
#   program
#          As map, but the player stays logged in as alice through the
#          program: no logout.
# The player logs out and confirms, then the held answer goes: weibo.dat holds
# no login, the settings keep the connect button (no share screen opens over
# them), no login page opens, and the game exits 0 when its window is closed.
# With program, alice's login from the program ends bob's exchange: until 30 s
# after the hold (the game would have given the exchange up by then) and for
# 10 s after the held answer goes, weibo.dat holds alice's login with its game
# token unchanged, the settings show the logout button, and no login page
# opens.
# Screenshots and logs stay in the folder printed at the end. Not part of the
# tests (it needs an X server).
#   scripts/window-logout-during-exchange.sh [PRESET] [FLOW]
#   (PRESET: release when built, else asan; FLOW: map, the default, share or
#   program)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/microblog.sh
microblog_setup "${1:-}"

flow=${2:-map}
case "$flow" in
map | share | program) ;;
*) echo "usage: $0 [PRESET] [map|share|program]" >&2; exit 2 ;;
esac

# alice (1001) and three friends; for the map and program, bob (1000, the
# login page's first account).
microblog_friends 3
token=$(microblog_new_token)
tokens=(--saved-tokens "1001:$token")
if [ "$flow" != share ]; then
  users+=",1000:bob"
  tokens=(--expired-tokens "1001:$token")
fi
microblog_start_services --users "$users" --friends "$friends" "${tokens[@]}" --hold-code-exchanges 1
fakenet_pid=${microblog_services[0]}
microblog_record_play "$rows"
microblog_write_settings
"$WINDOW_PYTHON" - "$data/settings.json" "$flow" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    settings = json.load(f)
if sys.argv[2] != "share":
    settings["microblog"].update({"appInstalled": True, "appAccount": "1001"})
else:
    # The share screens' client gives its exchange this long.
    settings["microblog"]["timeoutMs"] = 60000
with open(sys.argv[1], "w") as f:
    json.dump(settings, f)
PY
microblog_saved_login "$token" "$map"

# A login saved in weibo.dat: a user id or a token (a refusal keeps the id).
saved_login() { grep -q '"myuid":"[^"]\|"token":"[^"]' "$data/weibo.dat" 2>/dev/null; }
logged_out() { ! saved_login; }
# PATTERN stands at least COUNT times in the fake network's log: PATTERN COUNT.
logged() { [ "$(microblog_count "$1")" -ge "$2" ]; }
now_ms() { local now=${EPOCHREALTIME//[.,]/}; echo $((now / 1000)); }
alice_logged_in() { grep '"myuid":"1001"' "$data/weibo.dat" 2>/dev/null | grep -q '"token":"[^"]'; }
game_token() { grep -o '"mirta_token":"[^"]*"' "$data/weibo.dat" 2>/dev/null; }
# For SECONDS: weibo.dat holds what login_saved wants ($saved), the settings
# show the $button button, and no login page opened since the count in pages:
# SECONDS WHEN.
settings_stay() {
  local deadline=$((SECONDS + $1)) state
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended $2"
    login_saved || window_fail "weibo.dat no longer holds $saved $2: $(cat "$data/weibo.dat")"
    [ "$(microblog_count 'GET /oauth2/authorize ')" -eq "$pages" ] || window_fail "a login page opened $2"
    state=$(screen_state)
    [ "$state" = "$button" ] || window_fail "the settings no longer show the $button button $2 (the screen shows: $state)"
    sleep 0.5
  done
  window_log "$saved, the $button button, no login page $2"
}
# What the screen shows, from one picture of it with one probe of its pixels
# (the exchange is given up after 15 s, and each window_pixel_is takes a
# picture and a probe): the settings with the account button "connect" or
# "logout", their logout "confirmation", the main menu's "advertisement", the
# "main menu", or "other". keep_taken NAME keeps the picture as a screenshot.
screen_state() {
  local points=() point colours
  # Screen points worked out here: a command substitution a point adds up.
  for point in 207,117 654,300 623,293 300,220 378,241 450,191; do
    points+=("$((window_x + ${point%,*})),$((window_y + WINDOW_DESIGN_HEIGHT - ${point#*,}))")
  done
  xwd -root -silent >"$WINDOW_OUT/probe.xwd" &&
    mapfile -t colours < <("$WINDOW_PYTHON" "$WINDOW_TOOLS/xwd_probe.py" "$WINDOW_OUT/probe.xwd" pixel \
      "${points[@]}" 2>/dev/null | cut -d' ' -f2)
  if [ ${#colours[@]} -ne 6 ] || printf '%s\n' "${colours[@]}" | grep -qv '^#[0-9a-f]\{6\}$'; then
    echo other
  elif near "${colours[0]}" '#dc454b' && near "${colours[1]}" '#ffffff' && near "${colours[2]}" '#2b1e34'; then
    echo connect
  elif near "${colours[0]}" '#dc454b' && near "${colours[2]}" '#ffffff' && near "${colours[1]}" '#2b1e34'; then
    echo logout
  elif near "${colours[3]}" '#3d9be9'; then
    echo confirmation
  elif near "${colours[4]}" '#f59a23' 40; then
    echo advertisement
  elif near "${colours[5]}" '#f59a23'; then
    echo main menu
  else
    echo other
  fi
}
# Each channel of COLOUR is within 24 of WANT's (or TOLERANCE): COLOUR WANT [TOLERANCE].
near() {
  local seen=${1#\#} want=${2#\#} tolerance=${3:-24} i difference
  for i in 0 2 4; do
    difference=$((16#${seen:i:2} - 16#${want:i:2}))
    [ $difference -le "$tolerance" ] && [ $difference -ge "-$tolerance" ] || return 1
  done
}
keep_taken() { cp "$WINDOW_OUT/probe.xwd" "$WINDOW_OUT/$1.xwd"; }
shows() { [ "$(screen_state)" = "$1" ]; }
# From the level map or the settings to the main menu, whose advertisement
# (when one shows) is closed, and into the settings, which show the account
# button STATE: STATE WHAT NAME.
to_settings() {
  local deadline=$((SECONDS + 20)) clicked=-5 state
  xdotool key --window "$window_id" Escape
  while state=$(screen_state); [ "$state" != "$1" ]; do
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended on the way to the settings $2"
    [ $SECONDS -lt $deadline ] || window_fail "no settings $2 after 20 s (the screen shows: $state)"
    if [ "$state" = advertisement ]; then
      keep_taken "advertisement-$3"
      window_click 378 241
    elif [ "$state" = confirmation ]; then
      # A click meant for the main menu met the settings' reset button: cancelled.
      keep_taken "stray-confirmation-$3"
      window_log "a stray confirmation on the way to the settings $2: cancelled"
      window_click 618 220
    elif [ "$state" = "main menu" ] && [ $((SECONDS - clicked)) -ge 5 ]; then
      # Once only while the settings may still be sliding in (a busy
      # machine): a second click there would land on the reset button.
      window_click 207 117
      clicked=$SECONDS
    fi
    sleep 0.1
  done
  keep_taken "settings-$3"
  window_log "settings $2, with the $1 button"
}

microblog_start_game
if [ "$flow" != share ]; then
  # Logged in already: the start button leads to level selection, where the
  # old token's first refusal opens the login page.
  microblog_wait_login_page 60
  [ "$(microblog_count ' 401 ')" -ge 1 ] || window_fail "the login page opened with no refusal of the old token"
  window_shot login-page-over-the-map
  # bob's button, the list's first: his code exchange is held.
  window_click 480 467
  window_wait_for 30 "bob's code exchange held" logged 'POST /oauth2/access_token held' 1
  held=$(now_ms)
  to_settings connect "after the refusal" refusal
  window_click 668 282
  window_wait_for 10 "alice logged in through the program" alice_logged_in
  to_settings logout "with alice logged in" alice
else
  microblog_wait_level_selection 60 "level selection"
  # The friends' ranking, then its share button.
  window_click_until 262 585 240 510 '#fbe7b8' 30 "the friends' ranking"
  window_click 77 430
  microblog_wait_login_page 30
  window_shot share-login-page
  # alice's button, the list's first: the share client's exchange is held.
  window_click 480 467
  window_wait_for 30 "the share screens' code exchange held" logged 'POST /oauth2/access_token held' 1
  held=$(now_ms)
  # Back to the level map, then on to the settings.
  xdotool key --window "$window_id" Escape
  window_wait_for 20 "the level map" window_pixel_is 84 372 '#5fc4f0'
  to_settings logout "with alice's login standing" alice
fi
if [ "$flow" = program ]; then
  pages=$(microblog_count 'GET /oauth2/authorize ')
  kept=$(game_token)
  login_saved() { alice_logged_in && [ "$(game_token)" = "$kept" ]; }
  saved="alice's login with its game token ($kept)"
  button=logout
  left=$((held + 30000 - $(now_ms)))
  settings_stay $(((left + 999) / 1000)) "until 30 s after bob's exchange was held"
else
  window_click 668 282
  window_wait_for 5 "the logout confirmation" shows confirmation
  keep_taken logout-confirmation
  window_click 346 216
  window_wait_for 5 "logged out" logged_out
  elapsed=$(($(now_ms) - held))
  [ "$flow" = share ] || [ $elapsed -lt 14000 ] ||
    window_fail "the logout came $elapsed ms after the exchange was held: the game gives it up after 15 s"
  window_log "the logout came $elapsed ms after the exchange was held"
  pages=$(microblog_count 'GET /oauth2/authorize ')
  login_saved() { logged_out; }
  saved="no login"
  button=connect
fi
# The program's exchange has been answered on the map; the held answer is the next.
answered=$(microblog_count 'POST /oauth2/access_token 200')
kill -USR1 "$fakenet_pid"
window_wait_for 10 "the held exchange answered" logged 'POST /oauth2/access_token 200' $((answered + 1))
window_shot after-the-answer
settings_stay 10 "for 10 s after the held answer"
window_shot settings-after-the-answer

microblog_close_and_pass
