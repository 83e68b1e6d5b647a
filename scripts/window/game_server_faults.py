#!/usr/bin/env python3
"""An HTTP proxy before the game server that refuses the first own-progress
upload for its game token and makes the token's renewal slow.

  game_server_faults.py --upstream http://127.0.0.1:PORT --log FILE
                        [--listen HOST:PORT] [--auth-delay SECONDS] [--bound SECONDS]

Prints "listening on HOST:PORT" once it listens. Requests go to the game
server as they came, except:
  - the first upload (ac=upstatus) is answered with the game server's refusal
    of a game token ({"error_code":2}), once the friend-list post has come in
    (so that both are under way together), and is not forwarded;
  - a friend-list post (ac=postfuids) goes on only after that refusal and
    once the renewal (ac=auth) has come in: its answer reaches the game while
    the renewal is under way;
  - a renewal waits --auth-delay seconds before it goes on.
Each wait ends after --bound seconds at the most, and says so in its line.
FILE gets one line per request, when it has been answered:
  SECONDS ACTION WHAT
SECONDS since the start; WHAT says what was done and, for answers of the game
server, their HTTP status, error_code and, for friends statuses, the token
they were asked with (first: the refused upload's; renewed: the renewal's
answer's) and the number of friends answered. Tokens are never logged.
"""

import argparse
import http.client
import json
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

REFUSAL = b'{"error_code":2}'
MAX_BODY = 1 << 20


class Faults:
    """What the requests have seen so far, shared by the handler threads."""

    def __init__(self, upstream, log_path, auth_delay, bound):
        self.upstream = upstream
        self.auth_delay = auth_delay
        self.bound = bound
        self.started = time.monotonic()
        self.changed = threading.Condition()
        self.upload_refused = False  # the first upload has been taken for the refusal
        self.refusal_given = False
        self.post_came = False
        self.auth_came = False
        self.first_token = None
        self.renewed_token = None
        self.log_file = open(log_path, "a", encoding="utf-8")
        self.log_lock = threading.Lock()

    def log(self, action, what):
        line = "%.2f %s %s\n" % (time.monotonic() - self.started, action, what)
        with self.log_lock:
            self.log_file.write(line)
            self.log_file.flush()

    def note(self, **flags):
        with self.changed:
            for name, value in flags.items():
                setattr(self, name, value)
            self.changed.notify_all()

    def wait_for(self, predicate):
        """Waits up to the bound for PREDICATE: whether it came in time."""
        with self.changed:
            return self.changed.wait_for(predicate, timeout=self.bound)

    def token_name(self, token):
        with self.changed:
            if token and token == self.renewed_token:
                return "renewed"
            if token and token == self.first_token:
                return "first"
        return "other"


def summary(status, body):
    """HTTP status and error_code of a game server's answer."""
    try:
        reply = json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return "%d, not JSON" % status, None
    if not isinstance(reply, dict):
        return "%d, not an object" % status, None
    return "%d error_code=%s" % (status, reply.get("error_code")), reply


class Handler(BaseHTTPRequestHandler):
    faults = None  # set before serving

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_request(None)

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self.answer(413, b'{"error_code":4}')
            self.faults.log("-", "POST refused: body length %r" % self.headers.get("Content-Length"))
            return
        self.handle_request(self.rfile.read(length))

    def handle_request(self, body):
        faults = self.faults
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        action = query.get("ac", ["-"])[0]
        token = query.get("token", [None])[0]
        if action == "upstatus" and body is not None:
            with faults.changed:
                refuse = not faults.upload_refused
                faults.upload_refused = True
                if refuse and faults.first_token is None:
                    faults.first_token = token
            if refuse:
                came = faults.wait_for(lambda: faults.post_came)
                self.answer(200, REFUSAL)
                faults.note(refusal_given=True)
                faults.log(action, "refused for its game token"
                           + (" with the friend-list post under way" if came else
                              ", no friend-list post within %g s" % faults.bound))
                return
        elif action == "postfuids" and body is not None:
            faults.note(post_came=True)
            came = faults.wait_for(lambda: faults.refusal_given and faults.auth_came)
            self.forward(action, body, "held until the upload's refusal and the renewal's start"
                         if came else "held %g s: no refusal and renewal by then" % faults.bound)
            return
        elif action == "auth":
            faults.note(auth_came=True)
            time.sleep(faults.auth_delay)
            self.forward(action, body, "delayed %g s" % faults.auth_delay)
            return
        elif action == "getfuidsstatus":
            self.forward(action, body, "with the %s token" % faults.token_name(token))
            return
        self.forward(action, body, "")

    def forward(self, action, body, what):
        faults = self.faults
        headers = {}
        if self.headers.get("Content-Type"):
            headers["Content-Type"] = self.headers["Content-Type"]
        try:
            connection = http.client.HTTPConnection(faults.upstream.hostname, faults.upstream.port, timeout=30)
            try:
                connection.request(self.command, self.path, body=body, headers=headers)
                response = connection.getresponse()
                status, reply_body = response.status, response.read(MAX_BODY + 1)
                content_type = response.getheader("Content-Type", "application/json")
            finally:
                connection.close()
        except (OSError, http.client.HTTPException) as error:
            self.answer(502, b"")
            faults.log(action, "%s%sthe game server failed: %s" % (what, ", " if what else "", error))
            return
        self.answer(status, reply_body, content_type)
        said, reply = summary(status, reply_body)
        if action == "auth" and reply and isinstance(reply.get("token"), str):
            faults.note(renewed_token=reply["token"])
            said += " with a token"
        if action == "getfuidsstatus" and reply:
            friends = reply.get("friends")
            said += " friends=%d" % (len(friends) if isinstance(friends, list) else 0)
        faults.log(action, "%s%sforwarded: %s" % (what, ", " if what else "", said))

    def answer(self, status, body, content_type="application/json"):
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
        except OSError:
            pass  # the game gave up on it: its line still says what was done


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--upstream", required=True, help="the game server, http://HOST:PORT")
    parser.add_argument("--log", required=True, help="the file of one line per request")
    parser.add_argument("--listen", default="127.0.0.1:0", help="HOST:PORT (default 127.0.0.1:0, a free port)")
    parser.add_argument("--auth-delay", type=float, default=5.0, help="seconds a renewal waits (default 5)")
    parser.add_argument("--bound", type=float, default=20.0, help="the longest wait for another request (default 20)")
    options = parser.parse_args()
    upstream = urllib.parse.urlsplit(options.upstream)
    host, _, port = options.listen.rpartition(":")
    try:
        if upstream.scheme != "http" or not upstream.hostname or not upstream.port:
            raise ValueError("--upstream wants http://HOST:PORT, not %r" % options.upstream)
        if not host or not port.isdigit():
            raise ValueError("--listen wants HOST:PORT, not %r" % options.listen)
        if not 0 <= options.auth_delay <= 50 or not 0 < options.bound <= 50:
            raise ValueError("--auth-delay and --bound want seconds up to 50 (the game waits 60 for an answer)")
        Handler.faults = Faults(upstream, options.log, options.auth_delay, options.bound)
        server = ThreadingHTTPServer((host, int(port)), Handler)
    except (OSError, ValueError) as error:
        print("game_server_faults: %s" % error, file=sys.stderr)
        return 2
    server.daemon_threads = True
    print("listening on %s:%d" % server.server_address[:2], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
