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
