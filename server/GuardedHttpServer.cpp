#include "GuardedHttpServer.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// TLS records over a non-blocking socket.
class TlsDeadlineStream : public DeadlineStream {
public:
    TlsDeadlineStream(int socket, SSL* ssl, std::function<bool()> stopping, Clock::duration writeTimeout)
        : DeadlineStream(socket, std::move(stopping), writeTimeout), m_ssl(ssl)
    {
    }

protected:
    bool hasDecoded() const override { return SSL_pending(m_ssl) > 0; }
    ssize_t receiveSome(char* data, size_t size) override
    {
        const int got = SSL_read(m_ssl, data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
        return got > 0 ? got : outcome(got);
    }
    ssize_t sendSome(const char* data, size_t size) override
    {
        const int sent = SSL_write(m_ssl, data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
        return sent > 0 ? sent : outcome(sent);
    }

private:
    ssize_t outcome(int result) const
    {
        switch (SSL_get_error(m_ssl, result)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return kWouldBlock;
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        default:
            ERR_clear_error();
            return -1;
        }
    }

    SSL* m_ssl;
};

}  // namespace

GuardedHttpServer::GuardedHttpServer()
{
    m_guard.configure(*this, [this](int socket, const ConnectionGuard::Accepted& connection) {
        serve(socket, connection);
    });
}

void GuardedHttpServer::serve(int socket, const ConnectionGuard::Accepted& connection)
{
    const auto stopping = [this] { return m_guard.stopping(); };
    DeadlineStream stream(socket, stopping, m_guard.limits().writeTimeout);
    // The guard decides whether the connection goes on, and says so in the answer.
    const auto serveOne = [this](httplib::Stream& plain, const ConnectionGuard::SetupRequest& setup) {
        bool closed = false;
        return process_request(plain, true, closed, setup);
    };
    m_guard.finish(socket,
                   m_guard.serve(connection, connection.at, m_guard.limits().firstRequestYield, stream, serveOne));
}

GuardedHttpsServer::GuardedHttpsServer(const std::string& certificatePath, const std::string& privateKeyPath)
    : httplib::SSLServer(certificatePath.c_str(), privateKeyPath.c_str())
{
    m_guard.configure(*this, [this](int socket, const ConnectionGuard::Accepted& connection) {
        serveSecured(socket, connection);
    });
}

void GuardedHttpsServer::serveSecured(socket_t socket, const ConnectionGuard::Accepted& connection)
{
    const auto stopping = [this] { return m_guard.stopping(); };
    SSL* ssl = SSL_new(ssl_context());
    if (!ssl) {
        m_guard.finish(socket, false);
        return;
    }
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    SSL_set_fd(ssl, socket);
    TlsDeadlineStream stream(socket, ssl, stopping, m_guard.limits().writeTimeout);
    bool answered = false;
    Clock::duration roundTrip{};
    if (handshake(ssl, stream, connection, Clock::now() + m_guard.limits().requestDeadline, roundTrip)) {
        answered = m_guard.serve(connection, Clock::now(), firstRequestYield(ssl, roundTrip), stream,
                                 [this](httplib::Stream& tls, const ConnectionGuard::SetupRequest& setup) {
                                     bool closed = false;
                                     return process_request(tls, true, closed, setup);
                                 });
        SSL_shutdown(ssl);  // best effort on a non-blocking socket
    } else {
        ERR_clear_error();
    }
    SSL_free(ssl);
    m_guard.finish(socket, answered);
}

std::chrono::milliseconds GuardedHttpsServer::firstRequestYield(SSL* ssl, Clock::duration roundTrip) const
{
    // Where the client sent the handshake's last flight (TLS 1.3, or a
    // resumed session) its request comes with it or just after, and the
    // grace between requests is enough once others wait.
    const ServerLimits& limits = m_guard.limits();
    if (SSL_version(ssl) >= TLS1_3_VERSION || SSL_session_reused(ssl) == 1)
        return limits.idleYield;
    // After a full TLS 1.2 handshake the server spoke last: the request is a
    // round trip away, as long as this client's link takes, and no longer.
    const auto link = std::chrono::ceil<std::chrono::milliseconds>(2 * roundTrip);
    return std::min(limits.idleYield + link, limits.firstRequestYield);
}

bool GuardedHttpsServer::handshake(SSL* ssl, const DeadlineStream& stream, const ConnectionGuard::Accepted& connection,
                                   Clock::time_point until, Clock::duration& roundTrip) const
{
    roundTrip = {};
    std::optional<Clock::time_point> flightSent;
    for (;;) {
        if (m_beforeHandshakeStep)
            m_beforeHandshakeStep(stream.socket());
        const uint64_t writtenBefore = BIO_number_written(SSL_get_wbio(ssl));
        const int result = SSL_accept(ssl);
        if (result == 1)
            return true;
        const int error = SSL_get_error(ssl, result);
        short events = 0;
        if (error == SSL_ERROR_WANT_READ)
            events = POLLIN;
        else if (error == SSL_ERROR_WANT_WRITE)
            events = POLLOUT;
        if (events == 0)
            return false;
        // A step that wrote its last bytes and now waits to read has sent a
        // whole flight: the client's answer times the link.
        if (events == POLLIN && BIO_number_written(SSL_get_wbio(ssl)) > writtenBefore)
            flightSent = Clock::now();
        // Counted after the attempt, which takes whatever had come: a client
        // whose first bytes it took is no silent connection.
        const bool spoke = BIO_number_read(SSL_get_rbio(ssl)) > 0;
        if (!(spoke ? stream.waitFor(events, until) : m_guard.awaitFirstBytes(stream, connection, until)))
            return false;
        if (events == POLLIN && flightSent) {
            roundTrip = Clock::now() - *flightSent;
            flightSent.reset();
        }
    }
}
