#!/usr/bin/env bash
# The checks too long for ./test.sh, one after another, with a summary line
# each; exits non-zero when any of them failed.
#   scripts/long-checks.sh [--sample] [CHECK...]
# CHECK is any of: tsan fuzz window levels bench proxy (default: all).
# --sample runs a short form of each (what CI runs after ./test.sh):
#   tsan    ThreadSanitizer on the threaded programs: the engine's base, core and HTTP client,
#           and the social ones (sample: the engine's core and HTTP client; fake network,
#           share, weibo)
#   fuzz    every libFuzzer target, 60 s each (sample: 5 s each from one fixed seed, so
#           that CI repeats the same inputs; the full run draws a new seed each time)
#   window  the mouse journey and the level-1 smoke run in a window of a virtual X display
#           (full run: also the microblog login with 82 friends on a slow fake network, and
#           a saved login the network let expire: one login page, every friend's head; a
#           logout while answers of the old login are held, then a login as the same player;
#           a login as another account on a refusal's page over a map of 20 heads; a logout
#           while a code exchange is held, on the map and in the share screens, and a login
#           through the microblog program while one is held; an upload
#           refused for its game token during a slow renewal; a close while profiles arrive)
#   levels  all 65 levels with the built-in player, which must win each (sample: the
#           fixed battle sample, each battle played to its end)
#   bench   the benchmarks of the release build (sample: each benchmark once, briefly, but
#           the slow TLS flood, which runs its whole 10 s and twice 3 s more to judge how slow
#           handshakes are held)
#   proxy   the game server behind the README's nginx block: slow clients, logins at
#           once from several addresses and from one, forged headers, no token logged
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

sample=0
checks=()
for arg in "$@"; do
    case "$arg" in
    --sample) sample=1 ;;
    tsan | fuzz | window | levels | bench | proxy) checks+=("$arg") ;;
    *) echo "usage: $0 [--sample] [tsan|fuzz|window|levels|bench|proxy]..." >&2; exit 2 ;;
    esac
done
((${#checks[@]})) || checks=(tsan fuzz window levels bench proxy)

logs=build/long-checks
mkdir -p "$logs"
jobs=$(nproc)

release_build() {
    scripts/install-deps.sh && source scripts/ccache-env.sh &&
        cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" >/dev/null
}

check_tsan() {
    if ((sample)); then
        KS_JOBS=$jobs KS_TSAN_TESTS="engine/core engine/network social/fakenet social/share social/weibo" \
            scripts/tsan.sh
    else
        KS_JOBS=$jobs scripts/tsan.sh
    fi
}

check_fuzz() {
    if ((sample)); then
        FUZZ_JOBS=$jobs FUZZ_SEED=1 scripts/fuzz.sh 5
    else
        FUZZ_JOBS=$jobs scripts/fuzz.sh 60
    fi
}

check_window() {
    release_build && scripts/install-deps.sh --window &&
        scripts/window-journey.sh release &&
        scripts/window-smoke.sh build/release/proj.linux/vantorel build/release/Resources || return 1
    ((sample)) || {
        scripts/window-crowded-login.sh release && scripts/window-expired-login.sh release &&
            scripts/window-logout-login.sh release && scripts/window-other-account-login.sh release &&
            scripts/window-renewal-status.sh release &&
            scripts/window-close-while-profiles.sh release &&
            scripts/window-logout-during-exchange.sh release map &&
            scripts/window-logout-during-exchange.sh release share &&
            scripts/window-logout-during-exchange.sh release program
    }
}

check_levels() {
    release_build || return 1
    if ((sample)); then
        # Each battle of the sample must come to its end with a result.
        local lines
        lines=$(scripts/battle-sample.sh build/release) || return 1
        echo "$lines"
        [ "$(grep -c '"result":"\(win\|lose\)"' <<<"$lines")" -eq "$(wc -l <<<"$lines")" ]
    else
        local table
        table=$(build/release/tools/battle_sim/battle_sim --levels all --jobs "$jobs") || return 1
        echo "$table"
        grep -q "won 65 of 65" <<<"$table"
    fi
}

check_bench() {
    release_build || return 1
    local status=0 bench
    for bench in build/release/bench/*/bench_* build/release/bench/*/*_bench; do
        [ -x "$bench" ] || continue
        echo "== $(basename "$bench")"
        case "$(basename "$bench")" in
        bench_gameserver_load) args=( $( ((sample)) && echo "8 1" || echo "") ) ;;
        bench_gameserver_flood)
            # Silent connections before a TLS client; slow TLS handshakes, each of
            # which the server must hold to its deadline rather than take for a
            # silent connection (the run fails otherwise); then the slow flood
            # over plain HTTP.
            "$bench" $( ((sample)) && echo "silent 256 8 2 tls" || echo "silent 3000 40 10 tls") || status=1
            "$bench" slow 128 4 10 tls || status=1
            # Connections silent after a full TLS 1.2 handshake, which cost no more than TLS 1.3 ones.
            "$bench" idle $( ((sample)) && echo "128 8 2" || echo "512 16 10") tls1.2 || status=1
            if ((sample)); then
                # Whether a slow handshake meets that fault is a matter of timing: more tries.
                "$bench" slow 128 4 3 tls || status=1
                "$bench" slow 128 4 3 tls || status=1
            fi
            args=( $( ((sample)) && echo "slow 32 2 2" || echo "") ) ;;
        battle_bench | sprite_bench) args=() ;;
        *) args=( $( ((sample)) && echo "--benchmark_min_time=0.01" || echo "") ) ;;
        esac
        "$bench" "${args[@]}" || status=1
    done
    return $status
}

check_proxy() {
    scripts/install-deps.sh --proxy && source scripts/ccache-env.sh &&
        cmake --preset release >/dev/null &&
        cmake --build --preset release -j "$jobs" --target vantorel-gameserver vantorel-fakenet >/dev/null &&
        scripts/gameserver-proxy.sh build/release/server/vantorel-gameserver
}

summary=()
failed=0
for check in "${checks[@]}"; do
    echo "=== $check$( ((sample)) && echo ' (sample)')"
    started=$SECONDS
    if ("check_$check") >"$logs/$check.log" 2>&1; then
        result="passed"
    else
        result="FAILED"
        failed=1
        tail -n 30 "$logs/$check.log"
    fi
    summary+=("$(printf '%-7s %-6s %5d s  (log: %s)' "$check" "$result" $((SECONDS - started)) "$logs/$check.log")")
done
echo
echo "long checks:"
printf '  %s\n' "${summary[@]}"
exit $failed
