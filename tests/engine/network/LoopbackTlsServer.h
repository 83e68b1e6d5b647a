#pragma once

#include <atomic>
#include <string>
#include <thread>

// Accepts one TLS connection on 127.0.0.1 with a freshly made self-signed
// certificate and answers "200 tls-ok" if the handshake completes.
class LoopbackTlsServer {
public:
    LoopbackTlsServer();
    ~LoopbackTlsServer();

    bool isListening() const { return m_listenFd >= 0; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }
    // Joins the server thread; whether a client finished the handshake.
    bool handshakeCompleted();

private:
    void serveOne(void* context);

    int m_listenFd = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_handshakeCompleted{false};
};
