#!/bin/sh
# Plays a screen script on a fresh writable folder: GAME RESOURCES SCRIPT SIZE WORKDIR [GAME OPTIONS...].
# With WALKTHROUGH_PREPARE and WALKTHROUGH_FAKENET set, the folder starts with the
# prepared save and the fake network serves the content on a port the system chose.
set -e
rm -rf "$5"
mkdir -p "$5"
game=$1 resources=$2 script=$3 size=$4
cd "$5"
shift 5
if [ -n "$WALKTHROUGH_PREPARE" ]; then
    ASAN_OPTIONS=detect_leaks=0 "$WALKTHROUGH_PREPARE" --settings "$resources/settings.json" data
    mkfifo fakenet.out
    ASAN_OPTIONS=detect_leaks=0 "$WALKTHROUGH_FAKENET" --listen 127.0.0.1:0 --content "$resources/web" \
        > fakenet.out 2>&1 &
    fakenet=$!
    trap 'kill $fakenet 2>/dev/null || true' EXIT
    exec 3< fakenet.out
    # Ready once it names its port; the rest of its output goes to a file.
    read -r ready <&3
    cat <&3 > fakenet.log &
    port=${ready##*:}
    case $port in
    ''|*[!0-9]*) echo "fake network did not start: $ready" >&2; exit 1 ;;
    esac
    base="http://127.0.0.1:$port"
    cat > data/settings.json <<JSON
{"contentServer": "$base/content",
 "microblog": {"apiBase": "$base", "redirect": "$base/sina2/callback",
               "second": {"apiBase": "$base", "redirect": "$base/"}}}
JSON
    ASAN_OPTIONS=detect_leaks=0 "$game" --headless --size "$size" --script "$script" --resources "$resources" --data-dir data "$@"
    if grep -q '^# expect-share' "$script"; then
        # The share saved the screenshot and asked the fake network for its login page.
        [ -s data/game.jpg ] || { echo "no data/game.jpg after the share" >&2; exit 1; }
        grep -q 'GET /oauth2/authorize' fakenet.log || { echo "the share opened no login page" >&2; exit 1; }
    fi
    exit 0
fi
ASAN_OPTIONS=detect_leaks=0 exec "$game" --headless --size "$size" --script "$script" --resources "$resources" --data-dir data "$@"
