#pragma once

#include "ConnectionGuard.h"

#include <httplib.h>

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
// its own, and a connection's first request may come from its end on, with
// the yield between requests where the client sent the handshake's last
// flight, and the first request's where the server did.
class GuardedHttpsServer : public httplib::SSLServer {
public:
    GuardedHttpsServer(const std::string& certificatePath, const std::string& privateKeyPath);

    ConnectionGuard& guard() { return m_guard; }

private:
    // On a worker: the handshake, then the requests.
    void serveSecured(socket_t socket, const ConnectionGuard::Accepted& connection);
    // Completes the server side of the handshake by `until`; a client that
    // has sent nothing yet makes way as a silent connection does.
    bool handshake(SSL* ssl, const DeadlineStream& stream, const ConnectionGuard::Accepted& connection,
                   DeadlineStream::Clock::time_point until) const;

    ConnectionGuard m_guard;
};
