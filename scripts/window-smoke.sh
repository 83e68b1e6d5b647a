#!/usr/bin/env bash
# Plays level 1 in a window on a virtual X server with mouse clicks: closes
# the first visit's popup, builds a tower, waits for its kills to pay gold,
# upgrades and sells it. Each step is checked on a grab of the window.
# Needs Xvfb, xdotool and xwd: scripts/install-deps.sh --window.
# Usage: scripts/window-smoke.sh [GAME [RESOURCES]]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/window/find_window.sh
game=${1:-build/asan/proj.linux/vantorel}
resources=${2:-build/asan/Resources}
for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "window-smoke: $tool is missing" >&2; exit 2; }
done
[ -x "$game" ] || { echo "window-smoke: no game at $game" >&2; exit 2; }

work=$(mktemp -d)
display=
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "window-smoke: no free display number" >&2; exit 2; }

xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 960x640x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.2; done

ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "$game" --level 1 --size 960x640 --resources "$resources" \
    --data-dir "$work/data" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(window_find '^Vantorel$' 60 "$game_pid") || {
    echo "window-smoke: no game window" >&2; tail -n 20 "$work/game.log" >&2; exit 1; }

# Design points: 960 x 640, origin bottom left.
click() {
    xdotool mousemove --window "$window" "$1" $((640 - $2))
    sleep 0.1
    xdotool click 1
}
grab() { xwd -id "$window" -silent >"$work/$1.xwd"; }
# probe NAME CHECK...: each CHECK is "x,y=#rrggbb" (within 30 a channel), "x,y!=#rrggbb"
# or "OTHER:x0,y0,x1,y1" (some pixel of the rectangle differs from grab OTHER).
probe() {
    python3 - "$work" "$@" <<'EOF'
import struct, sys
work, name, checks = sys.argv[1], sys.argv[2], sys.argv[3:]
def load(name):
    data = open(f"{work}/{name}.xwd", "rb").read()
    f = struct.unpack(">25I", data[:100])
    size, width, height, bpp, line, ncolors = f[0], f[4], f[5], f[11], f[12], f[19]
    pixels = data[size + 12 * ncolors:]
    def at(x, y):
        i = (640 - y) * line + x * (bpp // 8)
        b, g, r = pixels[i], pixels[i + 1], pixels[i + 2]
        return (r, g, b) if f[7] == 0 else (pixels[i + 1], pixels[i + 2], pixels[i + 3])
    return at
at = load(name)
for check in checks:
    if ":" in check:
        other, box = check.split(":")
        x0, y0, x1, y1 = map(int, box.split(","))
        at2 = load(other)
        if not any(at(x, y) != at2(x, y) for x in range(x0, x1) for y in range(y0, y1)):
            sys.exit(1)
        continue
    point, colour = check.replace("!=", "=").split("=")
    x, y = map(int, point.split(","))
    want = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    near = all(abs(a - b) <= 30 for a, b in zip(at(x, y), want))
    if near == ("!=" in check):
        sys.exit(1)
EOF
}
# wait_for SECONDS STEP CHECK...: grabs until the checks hold.
wait_for() {
    local limit=$1 step=$2
    shift 2
    local end=$((SECONDS + limit))
    while [ $SECONDS -lt $end ]; do
        grab "$step"
        probe "$step" "$@" && { echo "window-smoke: $step"; return 0; }
        sleep 0.5
    done
    echo "window-smoke: $step not seen within ${limit}s" >&2
    cp "$work/$step.xwd" "/tmp/window-smoke-$step.xwd" 2>/dev/null || true
    exit 1
}

wait_for 90 popup '880,260=#fff4d6'
click 860 152
# Bars drawn, the countdown's shade gone.
wait_for 30 countdown-done '260,599=#8a5a34' '600,20=#8a5a2a' '620,390=#80ce5d'
click 270 310
sleep 1
click 270 400
wait_for 10 built '255,300!=#80ce5d' '285,300!=#80ce5d'
grab built
# Nothing is bought now: a change of the gold label comes from kills.
wait_for 60 fired 'built:90,596,170,626'
click 270 310
sleep 1
grab menu-before
click 270 412
sleep 1
click 270 310
sleep 1
# The upgrade icon's price moved on to the next level's.
wait_for 5 upgraded 'menu-before:240,362,300,382'
click 270 238
wait_for 10 sold '255,300=#80ce5d' '285,300=#80ce5d'
echo "window-smoke: built, fired, upgraded and sold with the mouse"
