#include "TlsLoopbackClient.h"

#include <sys/socket.h>
#include <sys/time.h>

TlsLoopbackClient::TlsLoopbackClient(int port, const std::string& from) : m_connection(port, false, from)
{
    if (!m_connection.connected())
        return;
    timeval bound{10, 0};
    ::setsockopt(m_connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    ::setsockopt(m_connection.fd(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    m_context = SSL_CTX_new(TLS_client_method());
    m_ssl = m_context ? SSL_new(m_context) : nullptr;
    if (m_ssl)
        SSL_set_fd(m_ssl, m_connection.fd());
}

TlsLoopbackClient::~TlsLoopbackClient()
{
    SSL_free(m_ssl);
    SSL_CTX_free(m_context);
}

bool TlsLoopbackClient::handshake()
{
    return m_ssl && SSL_connect(m_ssl) == 1;
}

bool TlsLoopbackClient::send(const std::string& bytes)
{
    return m_ssl && SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

std::string TlsLoopbackClient::readUntilClosed()
{
    std::string received;
    char chunk[4096];
    int got = 0;
    while (m_ssl && (got = SSL_read(m_ssl, chunk, sizeof chunk)) > 0)
        received.append(chunk, static_cast<size_t>(got));
    return received;
}
