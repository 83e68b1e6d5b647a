#include "LoopbackConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackConnection::LoopbackConnection(int port, bool nonBlocking, const std::string& from)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (m_fd < 0)
        return;
    if (!from.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // inet_pton returns 1 only for a valid dotted IPv4 address. Binding before connect fixes
        // the source address, and a failure of either step closes the socket.
        if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
            ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close();
            return;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a non-blocking socket connect returns at once with EINPROGRESS, and the socket is kept.
    // Such a connection may still fail later, which shows only on the first send or read.
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
        close();
}

LoopbackConnection::~LoopbackConnection()
{
    close();
}

LoopbackConnection::LoopbackConnection(LoopbackConnection&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

LoopbackConnection& LoopbackConnection::operator=(LoopbackConnection&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void LoopbackConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The descriptor is reset even when it is already negative, so a second call, or the
    // destructor after a move, does nothing.
    m_fd = -1;
}

bool LoopbackConnection::send(const std::string& bytes) const
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE; send fails instead
        // and the method returns false. Partial writes loop until every byte is out.
        const ssize_t now = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (now <= 0)
            return false;
        sent += static_cast<size_t>(now);
    }
    return true;
}

bool LoopbackConnection::speaksOrCloses(std::chrono::milliseconds limit) const
{
    pollfd entry{m_fd, POLLIN, 0};
    // poll reports POLLIN both for data and for the peer's close, so any positive count is true. A
    // timeout returns 0 and an error returns -1, and both give false.
    return ::poll(&entry, 1, static_cast<int>(limit.count())) > 0;
}

bool LoopbackConnection::closedUnanswered(std::chrono::milliseconds limit) const
{
    char byte;
    // recv gives 0 on an orderly close and -1 on a reset, so either makes the result true. A data
    // byte makes the result false, and that byte is consumed.
    return speaksOrCloses(limit) && ::recv(m_fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

std::string LoopbackConnection::readUntilClosed(std::chrono::milliseconds limit, bool& closed, bool* reset) const
{
    std::string received;
    char chunk[4096];
    closed = false;
    if (reset)
        *reset = false;
    while (speaksOrCloses(limit)) {
        const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            received.append(chunk, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            closed = true;
            if (reset)
                *reset = got < 0;
            break;
        }
    }
    return received;
}

std::string LoopbackConnection::readSome(std::chrono::milliseconds limit) const
{
    char chunk[4096];
    if (!speaksOrCloses(limit))
        return {};
    const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
    // This is a single read, so anything past 4096 bytes, or anything arriving later, stays
    // queued. An error or a close gives the same empty string as silence.
    return got > 0 ? std::string(chunk, static_cast<size_t>(got)) : std::string();
}
