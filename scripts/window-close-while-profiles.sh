#!/usr/bin/env bash
# Closes the game's window while friends' profiles are still arriving, in a
# window of a virtual X display, with the mouse. The player (a saved login)
# has 20 friends who played, none with a picture on this computer, so level
# selection asks the network for their profiles and pictures, one profile
# after another; the fake network waits a second before every answer, so
# they arrive over half a minute. Once one profile has come, gdb attaches to
# the game and watches the director's making (its constructor, and its init,
# which takes the calling thread for the engine's main one) and its end, and
# once the director is gone it holds the game until every answer under way
# has landed; then the window is closed. The game exits 0; gdb sees no
# director made (none at all from before the close on, so none off the main
# thread) and the director's end on the main thread (the game's pid); answers
# were still on their way at the close; the game's log has no change of the
# scene graph off the main thread. Screenshots, logs and gdb's output stay
# in the folder printed at the end. Not part of the tests (it needs an X
# server and gdb).
#   scripts/window-close-while-profiles.sh [PRESET]   (default: release when built, else asan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/microblog.sh
microblog_setup "${1:-}"
command -v gdb >/dev/null || window_fail "no gdb (scripts/install-deps.sh --window)"

# alice (1001) and 20 friends at levels 10 to 29; every answer waits delayMs.
friendCount=20
delayMs=1000
microblog_friends $friendCount
token=$(microblog_new_token)
microblog_start_services --users "$users" --friends "$friends" --saved-tokens "1001:$token" \
  --delay-ms $delayMs
microblog_record_play "$rows"
microblog_write_settings
microblog_saved_login "$token" "$map"
# alice's own picture is on this computer: the profiles asked are her friends'.
microblog_own_picture

heads() { find "$data/head" -name '2*.jpg' 2>/dev/null | wc -l; }
profiles() { microblog_count 'GET /2/users/show.json 200'; }
answers() { wc -l <"$WINDOW_OUT/fakenet.log"; }
offThread() { grep "off the main thread" "$WINDOW_OUT/game.log" || true; }

# Logged in already: the start button leads to level selection, which asks
# for the friends' profiles.
microblog_start_game
microblog_wait_level_selection 60 "level selection"
deadline=$((SECONDS + 60))
until [ "$(profiles)" -ge 1 ]; do
  kill -0 "$window_game_pid" 2>/dev/null || window_fail "the game ended while waiting for a profile"
  [ $SECONDS -lt $deadline ] || window_fail "no profile answered after 60 s"
  sleep 0.2
done
window_log "$(profiles) profile(s) answered"

# gdb watches from here to the game's end; each hit prints its thread (the
# main thread's LWP is the game's pid) and goes on. Once the director is gone
# it holds the whole game for holdSeconds, longer than an answer's wait: the
# answers under way are all there when the game goes on to its end. gdb
# detaches when the game exits, whose status still reaches this shell.
holdSeconds=1.5
watch="$WINDOW_OUT/watch.gdb"
gdbOut="$WINDOW_OUT/gdb.log"
cat >"$watch" <<GDB
set pagination off
set confirm off
set print thread-events off
handle all nostop noprint pass
break kestrel::KSDirector::KSDirector()
commands
silent
echo watch: director made\n
thread
bt 5
continue
end
break kestrel::KSDirector::init()
commands
silent
echo watch: director init\n
thread
bt 5
continue
end
python
import time
class DirectorGone(gdb.Breakpoint):
    def stop(self):
        print("watch: director gone, the game held $holdSeconds s")
        time.sleep($holdSeconds)
        return False
class DirectorEnds(gdb.Breakpoint):
    def stop(self):
        print("watch: director ends")
        gdb.execute("thread")
        # Where the destructor returns.
        DirectorGone("*%d" % gdb.newest_frame().older().pc(), internal=True, temporary=True)
        return False
DirectorEnds("kestrel::KSDirector::~KSDirector()")
end
echo watch: attached\n
continue
GDB
timeout -k 5 120 gdb -q -batch -nx -iex 'set debuginfod enabled off' -x "$watch" -p "$window_game_pid" \
  >"$gdbOut" 2>&1 &
gdbPid=$!
deadline=$((SECONDS + 60))
until grep -q '^watch: attached' "$gdbOut"; do
  kill -0 "$gdbPid" 2>/dev/null || window_fail "gdb ended before it watched: $(tail -5 "$gdbOut")"
  [ $SECONDS -lt $deadline ] || window_fail "gdb did not attach within 60 s"
  sleep 0.2
done
[ "$(grep -c '^Breakpoint [0-9]* at ' "$gdbOut")" -eq 3 ] ||
  window_fail "gdb did not set its 3 breakpoints: $(grep -i 'breakpoint\|function' "$gdbOut")"
window_log "gdb attached"

# The profiles are still under way: fewer than every friend's came, and the
# network answers after the close has begun.
answeredAtClose=$(profiles)
headsAtClose=$(heads)
linesAtClose=$(answers)
[ "$answeredAtClose" -lt $friendCount ] ||
  window_fail "all $answeredAtClose profiles came before the close; nothing was under way"
window_shot before-close
window_log "closing with $answeredAtClose of $friendCount profiles answered and $headsAtClose heads written"
gamePid=$window_game_pid
window_close
[ "$window_game_status" -eq 0 ] || window_fail "the game exited with $window_game_status after its window closed"
window_log "the window closed; the game exited 0"
# gdb follows the game out.
for _ in $(seq 1 100); do kill -0 "$gdbPid" 2>/dev/null || break; sleep 0.1; done
gdbStatus=0
wait "$gdbPid" || gdbStatus=$?
[ "$gdbStatus" -eq 0 ] || window_fail "gdb ended with $gdbStatus: $(tail -5 "$gdbOut")"
grep '^Breakpoint\|^watch:\|Current thread\|^#[0-9]\|Inferior 1' "$gdbOut" | sed 's/^/gdb: /' >&2

# Answers of requests sent before the close come when their wait is over.
sleep 2
late=$(tail -n +$((linesAtClose + 1)) "$WINDOW_OUT/fakenet.log")
window_log "answered after the close began: $(grep -c . <<<"$late" || true) ($(grep -c 'users/show' <<<"$late" || true) profile(s))"
[ -n "$late" ] || window_fail "no answer was on its way at the close"

# The threads (LWPs) of gdb's hits of a watch: WHAT.
hitThreads() { { grep -A1 "^watch: $1\$" "$gdbOut" || true; } | sed -n 's/.*(LWP \([0-9]*\)).*/\1/p' | xargs; }
made=$(hitThreads "director made")
[ -z "$made" ] || window_fail "gdb saw a director made on LWP $made (the main thread is $gamePid)"
inits=$(hitThreads "director init")
[ -z "$inits" ] || window_fail "gdb saw a director set up on LWP $inits (the main thread is $gamePid)"
# The director's end was seen, on the main thread: gdb watched to the end.
ends=$(hitThreads "director ends")
[ -n "$ends" ] || window_fail "gdb did not see the director end"
for lwp in $ends; do
  [ "$lwp" = "$gamePid" ] || window_fail "the director ended on LWP $lwp, not on the main thread $gamePid"
done
grep -q '^watch: director gone' "$gdbOut" || window_fail "gdb did not hold the game once the director was gone"
window_log "gdb saw no director made, and the director end on the main thread"
lines=$(offThread)
[ -z "$lines" ] || window_fail "the scene graph was changed off the main thread: $lines"
window_log "no change of the scene graph off the main thread in the game's log"
window_pngs
window_log "passed; screenshots and logs in $WINDOW_OUT"
