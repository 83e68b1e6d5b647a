#!/usr/bin/env bash
# The game server behind a buffering reverse proxy (nginx), all on loopback:
# 192 slow clients from 127.0.0.2-127.0.0.7 hold half-sent requests on the
# proxy while a normal client must be answered within 1 s. The proxy reads
# each request whole before it passes it on, so the server's connection
# threads never wait on a slow client. Exit 0 when the normal client was
# answered in time, 1 when not, 77 when nginx or the server is missing.
#
#   scripts/gameserver-proxy.sh [SERVER]   (default: the asan build's)
#   KS_SLOW_DIRECT=1 ...                   the same slow clients straight at
#                                          the server, for comparison
set -euo pipefail
cd "$(dirname "$0")/.."
server=${1:-build/asan/server/vantorel-gameserver}
nginx=$(command -v nginx || echo /usr/sbin/nginx)
# The system's interpreter (the package of scripts/deps-optional/proxy.txt) starts fastest.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || echo python3)
if [ ! -x "$nginx" ] || [ ! -x "$server" ]; then
    echo "gameserver-proxy: needs $server and nginx (scripts/install-deps.sh --proxy)" >&2
    exit 77
fi

work=$(mktemp -d)
pids=()
# Stops the proxy before the server: the server then has no idle connection to wait out.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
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

"$server" --listen 127.0.0.1:0 --db "$work/game.db" >"$work/server.log" 2>&1 &
pids+=($!)
server_port=""
for _ in $(seq 100); do
    server_port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log")
    [ -n "$server_port" ] && break
    sleep 0.05
done
[ -n "$server_port" ] || { echo "gameserver-proxy: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

proxy_port=$(free_port)
mkdir -p "$work/temp"
cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/temp/body;
    proxy_temp_path $work/temp/proxy;
    fastcgi_temp_path $work/temp/fastcgi;
    uwsgi_temp_path $work/temp/uwsgi;
    scgi_temp_path $work/temp/scgi;
    # A slow client is dropped after 10 s of silence; the server never sees it.
    client_header_timeout 10s;
    client_body_timeout 10s;
    client_max_body_size 64k;
    upstream game { server 127.0.0.1:$server_port; keepalive 16; }
    server {
        listen 127.0.0.1:$proxy_port;
        location /v1/ {
            proxy_pass http://game;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_request_buffering on;
            proxy_buffering on;
        }
    }
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/error.log" &
pids+=($!)
wait_port "$proxy_port" || { echo "gameserver-proxy: nginx did not start" >&2; cat "$work/error.log" >&2; exit 1; }

target=$proxy_port
[ -n "${KS_SLOW_DIRECT:-}" ] && target=$server_port
echo "game server on 127.0.0.1:$server_port, proxy on 127.0.0.1:$proxy_port; slow clients against $target"
"$python" - "$target" <<'PY'
import socket, sys, time
port = int(sys.argv[1])
slow = []
# 192 connections, 32 from each of six loopback addresses, each with half a
# request and nothing more.
for host in range(2, 8):
    for _ in range(32):
        s = socket.socket()
        s.settimeout(2)
        s.bind(("127.0.0.%d" % host, 0))
        s.connect(("127.0.0.1", port))
        s.sendall(b"GET /v1/do.php?ac=getfuidsstatus&token=0 HTTP/1.1\r\nHost: game\r\n")
        slow.append(s)
time.sleep(0.2)
start = time.monotonic()
normal = socket.create_connection(("127.0.0.1", port), timeout=10)
normal.sendall(b"GET /v1/do.php?ac=getfuidsstatus&token=0&t=1 HTTP/1.1\r\nHost: game\r\nConnection: close\r\n\r\n")
reply = b""
try:
    while True:
        chunk = normal.recv(4096)
        if not chunk:
            break
        reply += chunk
except socket.timeout:
    pass
took = time.monotonic() - start
for s in slow:
    s.close()
status = reply.split(b"\r\n", 1)[0].decode(errors="replace")
answered = status.endswith("200 OK") and b'"error_code"' in reply
print("normal client: %s in %.3f s beside %d slow connections" % (status or "no answer", took, len(slow)))
sys.exit(0 if answered and took < 1.0 else 1)
PY
