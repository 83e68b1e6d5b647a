# Shell pieces for the window checks of the microblog login: the game with the
# fake network and the game server on free ports, the friends' progress on the
# server, the game's settings pointing at both. Source it (it sources
# scripts/window/session.sh and scripts/listening-port.sh), then:
#   microblog_setup PRESET                  game, server, fakenet; services end on exit
#   microblog_start_services FAKENET_ARG... network_port, server_port, db
#   microblog_record_play ROWS [SQL]        ROWS: ('uid','fuid',pos),... after SQL
#   microblog_write_settings                data (the game's data folder)
#   microblog_friends COUNT                 users, friends, rows and map of alice's friends
#   microblog_saved_login TOKEN MAP         alice's login saved in data/weibo.dat
#   microblog_own_picture                   alice's picture in data/head (only friends' are asked)
#   microblog_start_game                    the game in a window, through the comic and the main
#                                           menu to a press of its start button
#   microblog_wait_level_selection SECONDS WHAT  level selection, closing a first login's gems notice
#   microblog_count PATTERN                 lines of the fake network's log with PATTERN
#   microblog_wait_login_page SECONDS       the network's login page with its account list
#   microblog_close_gems_notice [SECONDS]   closes the first login's gems notice: with SECONDS,
#                                           one that must show within them, then leave; without,
#                                           one shown now, if any
#   microblog_one_login REFUSED             wants one login page and one login (REFUSED:
#                                           the pattern of the refusals to report)
#   microblog_close_and_pass                closes the window, wants exit status 0

source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../listening-port.sh"

microblog_services=()
microblog_stop_all() {
  window_stop
  local pid
  for pid in "${microblog_services[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

microblog_setup() {
  window_pick_build "$1" server/vantorel-gameserver server/fakenet/vantorel-fakenet
  build=$window_build
  game="$build/proj.linux/vantorel"
  server="$build/server/vantorel-gameserver"
  fakenet="$build/server/fakenet/vantorel-fakenet"
  scripts/install-deps.sh --window
  export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
  trap microblog_stop_all EXIT
}

# The server makes its tables; the friends' progress goes in while it runs.
microblog_start_services() {
  start_listening microblog_services network_port "$WINDOW_OUT/fakenet.log" \
    "$fakenet" --listen 127.0.0.1:0 "$@" ||
    window_fail "the fake network did not start"
  db="$WINDOW_OUT/gameserver.db"
  start_listening microblog_services server_port "$WINDOW_OUT/gameserver.log" \
    "$server" --listen 127.0.0.1:0 --db "$db" --network-api "http://127.0.0.1:$network_port/" ||
    window_fail "the game server did not start"
}

microblog_record_play() {
  local rows=$1 before=${2:-}
  sqlite3 -cmd ".timeout 5000" "$db" "$before
    CREATE TEMP TABLE played(uid TEXT, fuid TEXT, pos INTEGER);
    INSERT INTO played VALUES $rows;
    INSERT INTO friends(uid, fuid) SELECT uid, fuid FROM played;
    INSERT INTO statuses(uid, pos, gold, silver, dateline) SELECT uid, pos, 1, 1, $(date +%s) FROM played;"
}

microblog_write_settings() {
  data="$WINDOW_OUT/data"
  mkdir -p "$data"
  local base="http://127.0.0.1:$network_port"
  cat >"$data/settings.json" <<JSON
{"gameServer": {"base": "http://127.0.0.1:$server_port/v1/do.php?"},
 "microblog": {"apiBase": "$base", "redirect": "$base/sina2/callback"}}
JSON
}

# alice (1001) and COUNT friends (uids from 2000) at levels 10 on, none with a
# picture: sets users and friends (fake network options), rows (for
# microblog_record_play) and map (for microblog_saved_login).
microblog_friends() {
  local i uid
  users="1001:alice"
  friends=""
  rows=""
  map=""
  for ((i = 0; i < $1; i++)); do
    uid=$((2000 + i))
    users+=",$uid:friend$uid"
    friends+="${friends:+,}1001-$uid"
    rows+="${rows:+,}('$uid','1001',$((10 + i)))"
    map+="${map:+,}{\"uid\":\"$uid\",\"pos\":$((10 + i)),\"gold\":1,\"silver\":1,\"dateline\":1}"
  done
}

# A saved login of alice (1001) with the microblog token TOKEN, a game token
# the game server takes, and her friends' progress MAP (JSON items).
microblog_saved_login() {
  local token=$1 map=$2 gameToken digest
  gameToken=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
  digest=$(printf %s "$gameToken" | sha256sum | cut -d' ' -f1)
  sqlite3 -cmd ".timeout 5000" "$db" \
    "INSERT INTO tokens(digest, uid, expires_at) VALUES('$digest', '1001', $(($(date +%s) + 86400)));"
  cat >"$data/weibo.dat" <<JSON
{"ver":1,"posted":true,"upedinfo":true,"myuid":"1001","token":"$token","mirta_token":"$gameToken","map":[$map]}
JSON
}

microblog_own_picture() {
  mkdir -p "$data/head"
  curl -sf "http://127.0.0.1:$network_port/avatars/1001.jpg" -o "$data/head/1001.jpg" ||
    window_fail "no picture of alice from the fake network"
}

# With a saved login the start button leads to level selection.
microblog_start_game() {
  window_start_display
  window_start_game "$game" --resources "$build/Resources" --data-dir "$data"
  window_wait_pixel 300 420 '#9fdcff' 60 "the comic"
  window_click_until 480 320 450 191 '#f59a23' 90 "main menu"
  window_click 450 191
}

microblog_wait_level_selection() {
  local deadline=$((SECONDS + $1))
  until window_pixel_is 84 372 '#5fc4f0'; do
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while waiting for $2"
    [ $SECONDS -lt $deadline ] || window_fail "no $2 after $1 s"
    microblog_close_gems_notice
    sleep 0.5
  done
  window_log "$2"
}

# A microblog access token of the network's form.
microblog_new_token() {
  echo "2.00$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')"
}

microblog_count() { grep -c "$1" "$WINDOW_OUT/fakenet.log" || true; }

microblog_wait_login_page() {
  window_wait_pixel 140 610 '#f2e1b9' "$1" "the network's login page"
  window_wait_pixel 40 320 '#ffffff' 10 "its account list"
}

microblog_close_gems_notice() {
  local bound=${1:-} deadline
  if [ -n "$bound" ]; then
    window_wait_pixel 360 495 '#3d9be9' "$bound" "the first login's gems notice" 60
  elif ! window_pixel_is 360 495 '#3d9be9' 60; then
    return 0
  fi
  window_shot reward
  window_click 480 230
  [ -n "$bound" ] || return 0
  deadline=$((SECONDS + 10))
  while window_pixel_is 360 495 '#3d9be9' 60; do
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while its gems notice closed"
    [ $SECONDS -lt $deadline ] || window_fail "the gems notice still shows 10 s after its button"
    sleep 0.2
  done
  window_log "the gems notice closed"
}

microblog_one_login() {
  local pages logins
  pages=$(microblog_count 'GET /oauth2/authorize ')
  logins=$(microblog_count 'POST /oauth2/access_token 200')
  window_log "$pages login page(s), $logins login(s), $(microblog_count "$1") request(s) refused"
  [ "$pages" -eq 1 ] || window_fail "$pages login pages opened"
  [ "$logins" -eq 1 ] || window_fail "$logins logins"
}

# Closing the window, as a player does, ends the game with status 0.
microblog_close_and_pass() {
  window_close
  [ "$window_game_status" -eq 0 ] || window_fail "the game exited with $window_game_status after its window closed"
  window_log "the window closed; the game exited 0"
  window_pngs
  window_log "passed; screenshots and logs in $WINDOW_OUT"
}
