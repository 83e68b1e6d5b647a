/*
 * All waits go through waitReady, which polls the socket in slices of at most 50 ms so that a stop
 * is seen within a slice. Reads end at the stop, while writes keep going until a second after the
 * stop was first noticed. readHead and readBody hand m_ahead to a parser and fetch more with
 * receiveAhead only while the parser still wants bytes, so bytes past one request stay for the
 * next. The library's reads see only what handToLibrary gave, and each of its writes waits for
 * POLLOUT before a nonblocking send.
 */
#include "DeadlineStream.h"

#include "RequestBodyFraming.h"
#include "RequestHead.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// A stop is noticed within this long.
constexpr auto kPollSlice = std::chrono::milliseconds(50);
// Once a stop is noticed, an answer under way has this long to leave: a
// client that reads it takes it well within, one that never reads cannot
// hold the stop for write timeouts.
constexpr auto kStopWriteGrace = std::chrono::seconds(1);

// The peer's or the local end's address, by `name` (getpeername or getsockname).
void addressOf(int socket, int (*name)(int, sockaddr*, socklen_t*), std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Cleared first, so a failed lookup leaves an empty address and port 0.
    ip.clear();
    port = 0;
    if (name(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    // For any other family `text` stays zero-filled, so the address is empty and the port 0.
    ip = text;
}

}  // namespace

DeadlineStream::DeadlineStream(int socket, std::function<bool()> stopping, Clock::duration writeTimeout)
    : m_socket(socket), m_stopping(std::move(stopping)), m_writeTimeout(writeTimeout),
      m_readDeadline(Clock::now())
{
}

bool DeadlineStream::waitReady(short events, Clock::time_point until, bool endAtStop,
                               const std::function<bool()>& giveUp) const
{
    for (;;) {
        if (m_stopping && m_stopping()) {
            if (endAtStop)
                return false;
            // Only the first notice sets the time, so every later write shares one grace deadline
            // rather than each getting a fresh second.
            if (!m_stopNoticed)
                m_stopNoticed = Clock::now();
            until = std::min(until, *m_stopNoticed + kStopWriteGrace);
        }
        if (giveUp && giveUp())
            return false;
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        const auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min<Clock::duration>(left, kPollSlice));
        pollfd entry{m_socket, events, 0};
        // The cast truncates, so 0.4 ms left becomes 0 and poll would return at once and spin;
        // adding 1 waits at least 1 ms.
        const int ready = ::poll(&entry, 1, static_cast<int>(slice.count()) + 1);
        if (ready > 0)
            return true;  // hang-ups and errors show in the next read or write
        // A timed-out slice or EINTR loops back to check the stop, giveUp and the deadline again.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool DeadlineStream::waitFor(short events, Clock::time_point until, const std::function<bool()>& giveUp) const
{
    return waitReady(events, until, true, giveUp);
}

bool DeadlineStream::hasArrived() const
{
    pollfd entry{m_socket, POLLIN, 0};
    return hasBuffered() || ::poll(&entry, 1, 0) > 0;
}

bool DeadlineStream::readHead(RequestHead& head)
{
    for (;;) {
        // The parser may take fewer bytes than offered; the rest stays in m_ahead for the body or
        // the next request.
        const size_t used = head.take(m_ahead.data(), m_ahead.size());
        m_ahead.erase(0, used);
        if (head.verdict() != RequestHead::Verdict::Incomplete)
            return true;
        if (!receiveAhead())
            return false;
    }
}

bool DeadlineStream::readBody(RequestBodyFraming& framing, std::string& content)
{
    for (;;) {
        const size_t used = framing.take(m_ahead.data(), m_ahead.size(), content);
        m_ahead.erase(0, used);
        if (framing.state() != RequestBodyFraming::State::Open)
            return true;
        if (!receiveAhead())
            return false;
    }
}

bool DeadlineStream::receiveAhead()
{
    char chunk[16384];
    for (;;) {
        // Bytes already decoded below this stream never make the socket readable, so polling here
        // could wait on data that is already in hand.
        if (!hasDecoded() && !waitReady(POLLIN, m_readDeadline, true))
            return false;
        const ssize_t got = receiveSome(chunk, sizeof chunk);
        if (got > 0) {
            m_ahead.append(chunk, static_cast<size_t>(got));
            return true;
        }
        // End of stream (0) or failure (-1) ends the read; kWouldBlock means the readiness gave
        // nothing yet, so wait again.
        if (got != kWouldBlock)
            return false;
    }
}

void DeadlineStream::handToLibrary(std::string bytes)
{
    m_library = std::move(bytes);
    m_libraryAt = 0;
}

bool DeadlineStream::is_readable() const
{
    return m_libraryAt < m_library.size();
}

bool DeadlineStream::is_writable() const
{
    // A check can block for up to the write timeout, or the stop grace.
    return !m_writesDropped && waitReady(POLLOUT, Clock::now() + m_writeTimeout, false);
}

ssize_t DeadlineStream::read(char* data, size_t size)
{
    // Past the handed bytes this returns 0, which the library takes as the end of the stream.
    const size_t taken = std::min(size, m_library.size() - m_libraryAt);
    std::memcpy(data, m_library.data() + m_libraryAt, taken);
    m_libraryAt += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t DeadlineStream::write(const char* data, size_t size)
{
    const auto until = Clock::now() + m_writeTimeout;
    for (;;) {
        if (m_writesDropped || !waitReady(POLLOUT, until, false))
            return -1;
        const ssize_t sent = sendSome(data, size);
        // A short send returns its count and the caller writes the rest; only kWouldBlock waits
        // again.
        if (sent != kWouldBlock)
            return sent;
    }
}

ssize_t DeadlineStream::receiveSome(char* data, size_t size)
{
    for (;;) {
        const ssize_t got = ::recv(m_socket, data, size, MSG_DONTWAIT);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : -1;
    }
}

ssize_t DeadlineStream::sendSome(const char* data, size_t size)
{
    for (;;) {
        const ssize_t sent = ::send(m_socket, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0)
            return sent;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : -1;
    }
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    addressOf(m_socket, ::getpeername, ip, port);
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    addressOf(m_socket, ::getsockname, ip, port);
}
