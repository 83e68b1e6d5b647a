/*
 * Drives a TLS client over a loopback connection one step at a time. The constructor connects,
 * bounds socket sends and receives at ten seconds, and builds the context and session object.
 * offerUpTo, resume and delayFlightsBy shape the handshake before handshake() runs SSL_connect,
 * and the remaining calls act on the finished connection. Every method checks m_ssl, so a failed
 * connect or allocation makes them return false, zero or empty, or do nothing.
 */
#include "TlsLoopbackClient.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <thread>

TlsLoopbackClient::TlsLoopbackClient(int port, const std::string& from) : m_connection(port, false, from)
{
    if (!m_connection.connected())
        return;
    // With both bounds set, a silent server makes SSL reads and writes fail after ten seconds
    // instead of blocking the test.
    timeval bound{10, 0};
    ::setsockopt(m_connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    ::setsockopt(m_connection.fd(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    // If either allocation fails, m_ssl stays null and connected() reports false.
    m_context = SSL_CTX_new(TLS_client_method());
    m_ssl = m_context ? SSL_new(m_context) : nullptr;
    if (m_ssl)
        SSL_set_fd(m_ssl, m_connection.fd());
}

TlsLoopbackClient::~TlsLoopbackClient()
{
    // After the server's orderly close the session stays resumable: freed
    // otherwise, it would be marked as one not to resume.
    if (m_ssl && (SSL_get_shutdown(m_ssl) & SSL_RECEIVED_SHUTDOWN) != 0)
        SSL_set_shutdown(m_ssl, SSL_SENT_SHUTDOWN | SSL_RECEIVED_SHUTDOWN);
    // Both free calls accept null, so this also holds when the constructor returned early.
    SSL_free(m_ssl);
    SSL_CTX_free(m_context);
}

void TlsLoopbackClient::offerUpTo(int version)
{
    if (m_ssl)
        SSL_set_max_proto_version(m_ssl, version);
}

void TlsLoopbackClient::resume(const Session& session)
{
    if (m_ssl && session)
        SSL_set_session(m_ssl, session.get());
}

void TlsLoopbackClient::delayFlightsBy(std::chrono::milliseconds delay)
{
    m_flightDelay = delay;
}

bool TlsLoopbackClient::handshake()
{
    if (!m_ssl)
        return false;
    // Watched in the handshake only.
    BIO* bio = SSL_get_rbio(m_ssl);
    // SSL_set_fd gave the read and write side the same socket BIO, so a callback on the read BIO
    // also sees writes. `this` is passed so the static onBio can reach the client.
    if (m_flightDelay.count() > 0) {
        BIO_set_callback_arg(bio, reinterpret_cast<char*>(this));
        BIO_set_callback_ex(bio, &TlsLoopbackClient::onBio);
    }
    // No read has happened yet, so the first flight (the ClientHello) is never delayed.
    m_readSinceWrite = false;
    const bool done = SSL_connect(m_ssl) == 1;
    // Taken off again so send and readUntilClosed run without delay.
    BIO_set_callback_ex(bio, nullptr);
    return done;
}

long TlsLoopbackClient::onBio(BIO* bio, int operation, const char*, size_t, int, long, int result, size_t*)
{
    // The after-call passes the result through unchanged; returning 1 before a call lets it
    // proceed.
    if ((operation & BIO_CB_RETURN) != 0)
        return result;
    auto* client = reinterpret_cast<TlsLoopbackClient*>(BIO_get_callback_arg(bio));
    // Example: the ClientHello write goes at once, the server's flight sets the flag, and the next
    // write sleeps once and clears it. Any further writes in that same flight are not delayed.
    if (operation == BIO_CB_READ) {
        client->m_readSinceWrite = true;
    } else if (operation == BIO_CB_WRITE && client->m_readSinceWrite) {
        client->m_readSinceWrite = false;
        std::this_thread::sleep_for(client->m_flightDelay);
    }
    return 1;
}

int TlsLoopbackClient::version() const
{
    return m_ssl ? SSL_version(m_ssl) : 0;
}

bool TlsLoopbackClient::resumed() const
{
    return m_ssl && SSL_session_reused(m_ssl) == 1;
}

TlsLoopbackClient::Session TlsLoopbackClient::session() const
{
    // SSL_get1_session takes a reference, which the deleter drops.
    return Session(m_ssl ? SSL_get1_session(m_ssl) : nullptr, SSL_SESSION_free);
}

bool TlsLoopbackClient::send(const std::string& bytes)
{
    // A partial write counts as failure.
    return m_ssl && SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

std::string TlsLoopbackClient::readUntilClosed()
{
    std::string received;
    char chunk[4096];
    int got = 0;
    // Stops at the first result of zero or less, whether a close, an error or a timeout, and keeps
    // what arrived before it.
    while (m_ssl && (got = SSL_read(m_ssl, chunk, sizeof chunk)) > 0)
        received.append(chunk, static_cast<size_t>(got));
    return received;
}
