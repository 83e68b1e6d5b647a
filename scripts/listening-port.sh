# Sourced by scripts that start a server printing "listening on 127.0.0.1:PORT".

# Waits up to 10 s for that line in LOG and sets the variable named VARIABLE
# to the port; fails when it does not come: VARIABLE LOG.
await_listening_port() {
  local variable=$1 log=$2 port=""
  for _ in $(seq 200); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || return 1
  printf -v "$variable" '%s' "$port"
}

# Starts COMMAND in the background with its output in LOG, adds its pid to
# the array named PIDS and waits for its port as above, into VARIABLE; fails,
# after printing the log, when the port does not come. Call it in the
# script's own shell, not in a command substitution, so that the pid reaches
# the array: PIDS VARIABLE LOG COMMAND...
start_listening() {
  local -n started_pids=$1
  local variable=$2 log=$3
  shift 3
  "$@" >"$log" 2>&1 &
  started_pids+=($!)
  await_listening_port "$variable" "$log" && return
  echo "$(basename "$0"): $(basename "$1") did not start:" >&2
  cat "$log" >&2
  return 1
}
