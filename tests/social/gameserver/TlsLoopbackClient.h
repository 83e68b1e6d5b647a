#pragma once

#include "LoopbackConnection.h"

#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <string>

// A TLS client on a loopback connection that takes each step when the test
// says: connecting, the handshake, sending and reading, so the pauses between
// them are the test's. It trusts any certificate. Every read waits ten
// seconds at the most.
class TlsLoopbackClient {
public:
    // Connects at once, from the loopback address `from` when given.
    explicit TlsLoopbackClient(int port, const std::string& from = {});
    ~TlsLoopbackClient();
    TlsLoopbackClient(const TlsLoopbackClient&) = delete;
    TlsLoopbackClient& operator=(const TlsLoopbackClient&) = delete;

    using Session = std::shared_ptr<SSL_SESSION>;

    bool connected() const { return m_connection.connected() && m_ssl; }
    // Before the handshake: the newest protocol version offered (as
    // TLS1_2_VERSION), and an earlier connection's session to resume.
    void offerUpTo(int version);
    void resume(const Session& session);
    // Before the handshake: each of the client's flights after its first
    // goes out this long after the server's bytes before it came, as over a
    // link this far away.
    void delayFlightsBy(std::chrono::milliseconds delay);
    // The client's side of the handshake; false when it fails.
    bool handshake();
    // After the handshake: its version, whether it resumed a session, and
    // the session to resume later.
    int version() const;
    bool resumed() const;
    Session session() const;
    // Sends every byte; false when they could not all go.
    bool send(const std::string& bytes);
    // What the server sends until it ends the connection or a read times out.
    std::string readUntilClosed();

private:
    // Sees each read and write of the connection's BIO in the handshake: a
    // write after a read is a new flight.
    static long onBio(BIO* bio, int operation, const char* data, size_t size, int argument, long more, int result,
                      size_t* processed);

    LoopbackConnection m_connection;
    std::chrono::milliseconds m_flightDelay{0};
    bool m_readSinceWrite = false;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
};
