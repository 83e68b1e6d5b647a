# Shell pieces for playing the game in a virtual X display with the mouse.
# Source it, then: window_start_display; window_start_game ARGS...; clicks,
# shots and pixel waits in design points (960 x 640, origin bottom left, the
# window's default size); window_stop ends what was started (also on exit).
# Needs Xvfb, xdotool, xwd and python3 (scripts/install-deps.sh --window).
# Xvfb runs no window manager: window_close sends the close request itself.

WINDOW_TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$WINDOW_TOOLS/find_window.sh"
# The system's Python (the window tools need only its standard library): a
# version manager's launcher in PATH can take a second or more a call, and
# each pixel check is one.
WINDOW_PYTHON=/usr/bin/python3
[ -x "$WINDOW_PYTHON" ] || WINDOW_PYTHON=python3
WINDOW_OUT="${WINDOW_OUT:-$(mktemp -d /tmp/vantorel-window.XXXXXX)}"
mkdir -p "$WINDOW_OUT"
WINDOW_DESIGN_HEIGHT=640
window_xvfb_pid=""
window_game_pid=""
window_id=""
window_x=0
window_y=0

window_log() { echo "window: [$SECONDS s] $*" >&2; }
window_fail() {
  window_log "FAILED: $*"
  window_shot failure 2>/dev/null || true
  window_pngs 2>/dev/null || true
  exit 1
}

window_stop() {
  if [ -n "$window_game_pid" ] && kill -0 "$window_game_pid" 2>/dev/null; then
    kill "$window_game_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$window_game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$window_game_pid" 2>/dev/null || true
  fi
  window_game_pid=""
  if [ -n "$window_xvfb_pid" ]; then
    kill "$window_xvfb_pid" 2>/dev/null || true
    wait "$window_xvfb_pid" 2>/dev/null || true
  fi
  window_xvfb_pid=""
}
trap window_stop EXIT

# The build to play, PRESET or (empty) release when built, else asan, in
# window_build; exits 2 when the game, its resources or a program named after
# the preset (a path in the build) is missing: PRESET [PROGRAM...].
window_pick_build() {
  local preset=$1 program
  shift
  if [ -z "$preset" ]; then
    preset=asan
    [ -x build/release/proj.linux/vantorel ] && preset=release
  fi
  window_build="build/$preset"
  for program in proj.linux/vantorel "$@"; do
    [ -x "$window_build/$program" ] && [ -d "$window_build/Resources" ] || {
      echo "build the game first: cmake --preset $preset && cmake --build --preset $preset" >&2
      exit 2
    }
  done
}

# A display of its own: Xvfb picks a free number and reports it.
window_start_display() {
  local numberFile="$WINDOW_OUT/display"
  rm -f "$numberFile"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numberFile" >"$WINDOW_OUT/xvfb.log" 2>&1 &
  window_xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$numberFile" ] && break
    sleep 0.1
  done
  [ -s "$numberFile" ] || window_fail "Xvfb did not start (see $WINDOW_OUT/xvfb.log)"
  export DISPLAY=":$(tr -d '\n' <"$numberFile")"
  window_log "display $DISPLAY"
}

# Starts the game (command and arguments) with its log in $WINDOW_OUT/game.log
# and waits up to 60 s for its window.
window_start_game() {
  "$@" >"$WINDOW_OUT/game.log" 2>&1 &
  window_game_pid=$!
  window_id=$(window_find '^Vantorel$' 60 "$window_game_pid") || {
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended (see $WINDOW_OUT/game.log)"
    window_fail "no game window"
  }
  eval "$(xdotool getwindowgeometry --shell "$window_id" | grep -E '^(X|Y)=')"
  window_x=$X
  window_y=$Y
  window_log "game window $window_id at $window_x,$window_y"
}

# Closes the game's window as a player does with the window manager's close
# button, then waits up to 30 s for the game to end; its exit status goes to
# window_game_status.
window_close() {
  "$WINDOW_PYTHON" "$WINDOW_TOOLS/close_request.py" "$window_id" || window_fail "the window took no close request"
  for _ in $(seq 1 300); do
    kill -0 "$window_game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$window_game_pid" 2>/dev/null; then
    window_fail "the game still runs 30 s after its window was closed"
  fi
  window_game_status=0
  wait "$window_game_pid" || window_game_status=$?
  window_game_pid=""
}

window_screen_x() { echo $((window_x + $1)); }
window_screen_y() { echo $((window_y + WINDOW_DESIGN_HEIGHT - $1)); }

window_click() {
  xdotool mousemove "$(window_screen_x "$1")" "$(window_screen_y "$2")" click 1
}

# The screen as $WINDOW_OUT/NAME.xwd (quick, so the game is not kept
# waiting); window_pngs turns the dumps into pictures afterwards.
window_shot() {
  xwd -root -silent >"$WINDOW_OUT/$1.xwd"
}

window_pngs() {
  local dump
  for dump in "$WINDOW_OUT"/*.xwd; do
    [ "$(basename "$dump")" = probe.xwd ] && continue
    "$WINDOW_PYTHON" "$WINDOW_TOOLS/xwd_probe.py" "$dump" png "${dump%.xwd}.png" && rm -f "$dump"
  done
}

window_pixel_is() {
  local dump="$WINDOW_OUT/probe.xwd"
  xwd -root -silent >"$dump" || return 1
  "$WINDOW_PYTHON" "$WINDOW_TOOLS/xwd_probe.py" "$dump" expect "$(window_screen_x "$1"),$(window_screen_y "$2")" "$3" \
    "${4:-24}" 2>/dev/null
}

# Waits up to SECONDS for COMMAND to succeed while the game runs: SECONDS
# WHAT COMMAND...
window_wait_for() {
  local bound=$1 what=$2 deadline=$((SECONDS + $1))
  shift 2
  until "$@"; do
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while waiting for $what"
    [ $SECONDS -lt $deadline ] || window_fail "no $what after $bound s"
    sleep 0.2
  done
  window_log "$what"
}

# Waits up to SECONDS for the colour at the design point: X Y #RRGGBB SECONDS
# WHAT [TOLERANCE].
window_wait_pixel() {
  window_wait_for "$4" "$5" window_pixel_is "$1" "$2" "$3" "${6:-}"
}

# Clicks the point every 2 s until the colour shows, for up to SECONDS:
# CX CY X Y #RRGGBB SECONDS WHAT.
window_click_until() {
  local deadline=$((SECONDS + $6))
  until window_pixel_is "$3" "$4" "$5"; do
    kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while waiting for $7"
    [ $SECONDS -lt $deadline ] || window_fail "no $7 after $6 s"
    window_click "$1" "$2"
    sleep 2
  done
  window_log "$7"
}
