#pragma once

#include "ConnectionGuard.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>

// Plain HTTP served under the connection guard's rules.
class GuardedHttpServer : public httplib::Server {
public:
    GuardedHttpServer();

    ConnectionGuard& guard() { return m_guard; }

private:
    // On a worker: the requests.
    void serve(int socket, const ConnectionGuard::Accepted& connection);

    ConnectionGuard m_guard;
};

// HTTPS served under the same rules; the handshake has a request deadline of
// its own, and a connection's first request may come from its end on. Where
// the client sent the handshake's last flight, its request comes with it,
// and the yield is the one between requests; where the server did, the
// request is a round trip away, and the yield grows by twice the round trip
// the handshake showed, up to the first request's.
class GuardedHttpsServer : public httplib::SSLServer {
public:
    using Clock = DeadlineStream::Clock;

    GuardedHttpsServer(const std::string& certificatePath, const std::string& privateKeyPath);

    ConnectionGuard& guard() { return m_guard; }

    // For tests, before the server starts: called on the worker, with the
    // connection's socket, just before each step of a handshake.
    void setBeforeHandshakeStep(std::function<void(int socket)> hook) { m_beforeHandshakeStep = std::move(hook); }

private:
    // On a worker: the handshake, then the requests.
    void serveSecured(socket_t socket, const ConnectionGuard::Accepted& connection);
    // Completes the server side of the handshake by `until`; a client that
    // has sent nothing yet makes way as a silent connection does.
    // `roundTrip`: from the server's last flight going out to the client's
    // next bytes coming in, zero when no flight of the server's was answered.
    bool handshake(SSL* ssl, const DeadlineStream& stream, const ConnectionGuard::Accepted& connection,
                   Clock::time_point until, Clock::duration& roundTrip) const;
    // How long the first request after a completed handshake may take to
    // come before the connection makes way for others.
    std::chrono::milliseconds firstRequestYield(SSL* ssl, Clock::duration roundTrip) const;

    ConnectionGuard m_guard;
    std::function<void(int socket)> m_beforeHandshakeStep;
};
