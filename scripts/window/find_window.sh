# Finding a window by its name, for the window scripts. Source it.

# window_find PATTERN SECONDS [PID]: prints the id of the first window whose
# name matches PATTERN, searching every half second for up to SECONDS; fails
# when the time is up or as soon as process PID has ended. A search dies with
# BadWindow when a window goes away while xdotool walks the window tree (as
# windows do while a program starts, under load all the more): that search is
# made again. `xdotool search --sync` would die with it.
window_find() {
  local pattern=$1 end=$((SECONDS + $2)) pid=${3:-} ids
  while :; do
    # The whole output, not a pipe into head: a search cut short by a closed
    # pipe would count as failed.
    if ids=$(xdotool search --name "$pattern" 2>/dev/null) && [ -n "$ids" ]; then
      echo "${ids%%$'\n'*}"
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.5
  done
}
