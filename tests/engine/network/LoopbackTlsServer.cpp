/*
 * Builds a one-shot TLS test server. selfSignedContext makes a server context holding a fresh
 * self-signed P-256 certificate. The constructor binds a loopback socket on a port the kernel
 * picks, then starts a thread that serves a single connection with that context.
 * handshakeCompleted joins that thread and reports whether the handshake finished. The thread owns
 * the context and frees it after serving, and the destructor joins the thread before it closes the
 * listening socket.
 */
#include "LoopbackTlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

// A context serving a new self-signed certificate for 127.0.0.1.
SSL_CTX* selfSignedContext()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // If any of the three allocations failed, certificate setup is skipped and the cleanup below
    // returns null.
    bool ok = key && certificate && context;
    if (ok) {
        // Version field 2 means X.509 v3, since the field counts from zero; validity runs from one
        // hour before now to one hour after.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, and the certificate is signed with its own key,
        // which makes it self-signed.
        X509_set_issuer_name(certificate, name);
        ok = X509_sign(certificate, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(context, certificate) == 1 &&
             SSL_CTX_use_PrivateKey(context, key) == 1;
    }
    // After SSL_CTX_use_certificate and SSL_CTX_use_PrivateKey the context holds its own
    // references, so the local ones are released on success and on failure alike.
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

} // namespace

LoopbackTlsServer::LoopbackTlsServer()
{
    SSL_CTX* context = selfSignedContext();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address was zeroed, so bind asks for port 0 and the kernel picks a free port;
    // getsockname then reads the chosen port back into address.
    socklen_t size = sizeof address;
    if (!context || fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        SSL_CTX_free(context);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this, context] {
        serveOne(context);
        SSL_CTX_free(context);
    });
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    handshakeCompleted();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

bool LoopbackTlsServer::handshakeCompleted()
{
    // Only the first call joins the thread; later calls find it unjoinable and return the stored
    // result.
    if (m_thread.joinable()) {
        ::shutdown(m_listenFd, SHUT_RDWR); // unblocks accept when nobody came
        m_thread.join();
    }
    return m_handshakeCompleted;
}

void LoopbackTlsServer::serveOne(void* context)
{
    int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        m_handshakeCompleted = true;
        // Content-Length 6 matches the six bytes of "tls-ok"; the write below uses sizeof minus
        // one so the terminating NUL is not sent.
        static const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\ntls-ok";
        SSL_write(ssl, kAnswer, sizeof kAnswer - 1);
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(fd);
}
