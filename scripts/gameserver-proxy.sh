#!/usr/bin/env bash
# The game server behind nginx on loopback, nginx running the very server
# block of README.md (its addresses, certificate and log folder replaced), the
# fake network answering only after 400 ms:
#  - 192 slow clients from 127.0.0.2-127.0.0.7 hold half-sent requests on the
#    proxy while a normal client must be answered within 1 s;
#  - 48 logins at once, 8 from each of those six addresses, are all answered;
#  - 40 logins at once from one address: its bound of 32 are served and the
#    rest dropped, while the other addresses are answered at once;
#  - a forged X-Forwarded-For through the proxy, or sent straight to the
#    server from an address it does not trust, does not change the logged address;
#  - none of the tokens sent shows in the proxy's logs;
#  - no process the run started is left running at its end.
# Exit 0 when all hold, 1 when not, 77 when nginx, openssl or a program is missing.
#
#   scripts/gameserver-proxy.sh [SERVER]   (default: the asan build's; the fake
#                                          network is taken from the same build)
#   KS_SLOW_DIRECT=1 ...                   the slow clients straight at the
#                                          server, for comparison
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/listening-port.sh
server=${1:-build/asan/server/vantorel-gameserver}
fakenet=$(dirname "$server")/fakenet/vantorel-fakenet
nginx=$(command -v nginx || echo /usr/sbin/nginx)
# The system's interpreter (the package of scripts/deps-optional/proxy.txt) starts fastest.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || echo python3)
if [ ! -x "$nginx" ] || ! command -v openssl >/dev/null || [ ! -x "$server" ] || [ ! -x "$fakenet" ]; then
    echo "gameserver-proxy: needs $server, $fakenet, nginx and openssl (scripts/install-deps.sh --proxy)" >&2
    exit 77
fi

work=$(mktemp -d)
pids=()
# Every process this run starts carries this mark, so that its end can find
# any left behind, even one whose parent is gone.
export KS_PROXY_RUN="$work"
# Lists in `left` the processes still running with this run's mark; reads
# /proc with builtins only, so that the search starts no marked process itself.
marked_processes() {
    left=()
    local environ pid entries entry command
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        mapfile -d '' entries 2>/dev/null <"$environ" || continue
        for entry in "${entries[@]}"; do
            if [ "$entry" = "KS_PROXY_RUN=$work" ]; then
                mapfile -d '' command 2>/dev/null <"/proc/$pid/cmdline" || true
                left+=("$pid ${command[*]:0:4}")
                break
            fi
        done
    done
}
# Stops the proxy before the server: the server then has no idle connection
# to wait out. A process of this run still running afterwards fails the run.
cleanup() {
    local status=$?
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
    marked_processes
    if ((${#left[@]})); then
        echo "gameserver-proxy: FAIL: processes of this run still running:" >&2
        printf '  %s\n' "${left[@]}" >&2
        status=1
    fi
    exit "$status"
}
trap cleanup EXIT

# A free loopback port (the kernel's choice, released just before use).
free_port() {
    "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Waits (at most 5 s) until the port takes connections.
wait_port() {
    "$python" - "$1" <<'PY'
import socket, sys, time
end = time.monotonic() + 5
while time.monotonic() < end:
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=0.2).close()
        sys.exit(0)
    except OSError:
        time.sleep(0.05)
sys.exit(1)
PY
}
# Accounts 2001-2088: 48 for the logins from six addresses, 40 for those from one.
users=$(seq 2001 2088 | sed 's/.*/&:p&/' | paste -sd,)
start_listening pids network_port "$work/network.log" \
    "$fakenet" --listen 127.0.0.1:0 --delay-ms 400 --users "$users" --friends 2001-2002 || exit 1
# Token checks are not limited below the logins at once, so that every login stays under way.
start_listening pids server_port "$work/server.log" \
    "$server" --listen 127.0.0.1:0 --db "$work/game.db" --network-api "http://127.0.0.1:$network_port/" \
    --trusted-proxy 127.0.0.1 --token-checks 64 || exit 1

# The README's server block, with this run's ports, certificate and log folder.
block=$(awk '/^      server \{$/ { on = 1 } on { print substr($0, 7) } on && /^      \}$/ { exit }' README.md)
for part in "listen 443 ssl;" " cert.pem;" " key.pem;" "proxy_pass http://127.0.0.1:8080;" " /var/log/nginx/"; do
    [[ $block == *"$part"* ]] || { echo "gameserver-proxy: README's server block has no '$part'" >&2; exit 1; }
done
proxy_port=$(free_port)
mkdir -p "$work/temp" "$work/logs"
block=${block//"listen 443 ssl;"/"listen 127.0.0.1:$proxy_port ssl;"}
block=${block//" cert.pem;"/" $work/cert.pem;"}
block=${block//" key.pem;"/" $work/key.pem;"}
block=${block//"proxy_pass http://127.0.0.1:8080;"/"proxy_pass http://127.0.0.1:$server_port;"}
block=${block//" /var/log/nginx/"/" $work/logs/"}
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
# Around it, what a distribution's nginx.conf holds: every request logged
# with its request line, errors from level "error" on (here even "info").
cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log info;
events { worker_connections 1024; }
http {
    access_log $work/access.log;
    error_log $work/error.log info;
    client_body_temp_path $work/temp/body;
    proxy_temp_path $work/temp/proxy;
    fastcgi_temp_path $work/temp/fastcgi;
    uwsgi_temp_path $work/temp/uwsgi;
    scgi_temp_path $work/temp/scgi;
$block
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/error.log" &
pids+=($!)
wait_port "$proxy_port" || { echo "gameserver-proxy: nginx did not start" >&2; cat "$work/error.log" >&2; exit 1; }

slow_port=$proxy_port
[ -n "${KS_SLOW_DIRECT:-}" ] && slow_port=$server_port
echo "game server on 127.0.0.1:$server_port, proxy on 127.0.0.1:$proxy_port, fake network on" \
    "127.0.0.1:$network_port; slow clients against $slow_port"
"$python" - "$proxy_port" "$server_port" "$network_port" "$slow_port" "$work" <<'PY'
import http.client, json, socket, ssl, sys, threading, time, urllib.parse

proxy_port, server_port, network_port, slow_port = (int(a) for a in sys.argv[1:5])
work = sys.argv[5]
tls = ssl.create_default_context(cafile=work + "/cert.pem")
players = ["127.0.0.%d" % host for host in range(2, 8)]
failures = []
marks = iter(range(1, 1000000))
sent_tokens = []


def check(ok, text):
    print(("ok:   " if ok else "FAIL: ") + text)
    if not ok:
        failures.append(text)


def connect(source, port=proxy_port, secure=True):
    if secure:
        conn = http.client.HTTPSConnection("127.0.0.1", port, context=tls, source_address=(source, 0), timeout=30)
    else:
        conn = http.client.HTTPConnection("127.0.0.1", port, source_address=(source, 0), timeout=30)
    conn.connect()
    return conn


def query(path):
    """A game-server address with a fresh mark (its "t"), to find its log line."""
    mark = next(marks)
    return mark, "/v1/do.php?%s&t=%d" % (path, mark)


def exchange(conn, path, headers=None):
    """The JSON answer, or None when no whole JSON answer came (with why)."""
    try:
        conn.request("GET", path, headers=headers or {})
        response = conn.getresponse()
        body = response.read()
        if response.status != 200:
            return None, "status %d" % response.status
        return json.loads(body), None
    except (OSError, http.client.HTTPException, ValueError) as failure:
        return None, type(failure).__name__
    finally:
        conn.close()


def network_token(uid):
    conn = http.client.HTTPConnection("127.0.0.1", network_port, timeout=30)
    login = urllib.parse.urlencode({"uid": uid, "redirect_uri": "http://127.0.0.1/"})
    conn.request("POST", "/oauth2/authorize?" + login, body=b"")
    response = conn.getresponse()
    response.read()
    code = urllib.parse.parse_qs(urllib.parse.urlsplit(response.getheader("Location")).query)["code"][0]
    conn.request("POST", "/oauth2/access_token?grant_type=authorization_code&code=" + code, body=b"")
    token = json.loads(conn.getresponse().read())["access_token"]
    conn.close()
    return token


def at_once(jobs):
    """Sends each (connection, path, headers) on its own thread, all together; returns the threads and
    lists that fill with the answers and the moments they came."""
    answers, moments = [None] * len(jobs), [None] * len(jobs)
    start = threading.Barrier(len(jobs))

    def run(i):
        conn, path, headers = jobs[i]
        start.wait()
        answers[i] = exchange(conn, path, headers)
        moments[i] = time.monotonic()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(jobs))]
    for thread in threads:
        thread.start()
    return threads, answers, moments


def logged_addresses(wanted):
    """The client address of the server's access line of each wanted mark; the
    server writes a line once its answer is out, so this waits (at most 5 s)."""
    end = time.monotonic() + 5
    while True:
        addresses = {}
        with open(work + "/server.log", errors="replace") as log:
            for line in log:
                fields = line.split()
                if len(fields) > 2 and "&t=" in fields[2]:
                    addresses[int(fields[2].rsplit("&t=", 1)[1])] = fields[0]
        if all(mark in addresses for mark in wanted) or time.monotonic() > end:
            return addresses
        time.sleep(0.05)


def login_jobs(sources, uids):
    """A login per account, each on a connection from its source, made ready to send."""
    jobs, marks_sent = [], []
    for source, uid in zip(sources, uids):
        sent_tokens.append(tokens[uid])
        mark, path = query("ac=auth&uid=%s&sina_token=%s" % (uid, tokens[uid]))
        marks_sent.append((mark, source))
        jobs.append((connect(source), path, None))
    return jobs, marks_sent


# Slow clients: 32 from each of the six addresses, each with half a request.
slow = []
for source in players:
    for _ in range(32):
        s = socket.create_connection(("127.0.0.1", slow_port), timeout=2, source_address=(source, 0))
        if slow_port == proxy_port:
            s = tls.wrap_socket(s, server_hostname="127.0.0.1")
        s.sendall(b"GET /v1/do.php?ac=getfuidsstatus&token=0 HTTP/1.1\r\nHost: game\r\n")
        slow.append(s)
time.sleep(0.2)
began = time.monotonic()
normal = connect("127.0.0.1", slow_port, slow_port == proxy_port)
answer, why = exchange(normal, query("ac=getfuidsstatus&token=0")[1])
took = time.monotonic() - began
for s in slow:
    s.close()
check(answer is not None and "error_code" in answer and took < 1.0,
      "a normal client answered in %.3f s beside %d slow connections (%s)" % (took, len(slow), why or "answered"))

# Network tokens take two slowed calls each: fetched 16 at a time.
tokens = {}
uids = [str(uid) for uid in range(2001, 2089)]
for first in range(0, len(uids), 16):
    batch = [threading.Thread(target=lambda uid=uid: tokens.__setitem__(uid, network_token(uid)))
             for uid in uids[first:first + 16]]
    for thread in batch:
        thread.start()
    for thread in batch:
        thread.join()

# 48 logins at once, 8 from each address; every one waits on the slowed network.
jobs, login_marks = login_jobs([players[i % 6] for i in range(48)], uids[:48])
threads, answers, _ = at_once(jobs)
for thread in threads:
    thread.join()
game_tokens = {}
for (answer, why), (mark, source) in zip(answers, login_marks):
    if answer and answer.get("token"):
        game_tokens.setdefault(source, answer["token"])
        sent_tokens.append(answer["token"])
answered = sum(1 for answer, _ in answers if answer and answer.get("token"))
check(answered == 48, "48 logins at once from six addresses: %d answered with a game token (%s)"
      % (answered, ", ".join(sorted({why for _, why in answers if why})) or "no failure"))
addresses = logged_addresses([mark for mark, _ in login_marks])
check(all(addresses.get(mark) == source for mark, source in login_marks),
      "the server logged each login with its player's address")

# 40 logins at once from one address: 32 are served while the rest are
# dropped at once; meanwhile the other addresses are answered at once.
jobs, _ = login_jobs([players[0]] * 40, uids[48:])
polls = [(source, connect(source)) for source in players[1:]]
threads, answers, moments = at_once(jobs)
end = time.monotonic() + 10
while sum(1 for answer in answers if answer and answer[0] is None) < 8 and time.monotonic() < end:
    time.sleep(0.01)
poll_times, polls_answered = [], 0
for source, conn in polls:
    began = time.monotonic()
    answer, _ = exchange(conn, query("ac=getfuidsstatus&token=" + game_tokens.get(source, "0"))[1])
    poll_times.append(time.monotonic() - began)
    polls_answered += 1 if answer and "rit" in answer else 0
polls_done = time.monotonic()
for thread in threads:
    thread.join()
served = [moments[i] for i, (answer, _) in enumerate(answers) if answer and answer.get("token")]
sent_tokens.extend(answer["token"] for answer, _ in answers if answer and answer.get("token"))
check(len(served) == 32 and len(answers) - len(served) == 8,
      "40 logins at once from %s: %d served, %d dropped" % (players[0], len(served), len(answers) - len(served)))
check(polls_answered == 5 and max(poll_times) < 1.0 and served and polls_done < max(served),
      "meanwhile %d of 5 other addresses answered, the slowest in %.3f s, while its logins were under way"
      % (polls_answered, max(poll_times)))

# Forged headers: through the proxy the player's own entry is not the last;
# from an address the server does not trust the header is not read.
mark_proxy, path = query("ac=getfuidsstatus&token=" + game_tokens.get(players[2], "0"))
through = exchange(connect(players[2]), path, {"X-Forwarded-For": "203.0.113.66"})
mark_direct, path = query("ac=getfuidsstatus&token=" + game_tokens.get(players[3], "0"))
direct = exchange(connect("127.0.0.9", server_port, False), path, {"X-Forwarded-For": players[3]})
addresses = logged_addresses([mark_proxy, mark_direct])
check(through[0] and direct[0] and addresses.get(mark_proxy) == players[2]
      and addresses.get(mark_direct) == "127.0.0.9",
      "forged headers ignored: logged as %s (through the proxy, %s) and %s (straight from 127.0.0.9, %s)"
      % (addresses.get(mark_proxy), through[1] or "answered", addresses.get(mark_direct), direct[1] or "answered"))

# No token in the proxy's logs; the server's own masks them.
for name in ("access.log", "error.log", "logs/error.log", "server.log"):
    try:
        with open(work + "/" + name, errors="replace") as log:
            text = log.read()
    except FileNotFoundError:
        text = ""
    leaked = sum(1 for token in set(sent_tokens) if token in text)
    check(leaked == 0, "%s (%d lines) holds none of the %d tokens sent"
          % (name, text.count("\n"), len(set(sent_tokens))))
sys.exit(1 if failures else 0)
PY
