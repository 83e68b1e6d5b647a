#include "ConnectionListener.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

// The error's text and its name, as a log line wants it.
std::string describe(int error)
{
    const char* name = strerrorname_np(error);
    return std::string(std::strerror(error)) + " (" + (name ? name : std::to_string(error)) + ")";
}

int acceptClosedOnExec(int listeningSocket)
{
    return ::accept4(listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace

ConnectionListener::ConnectionListener(int listeningSocket, Connections connections, Log log, Accept accept, Now now)
    : m_socket(listeningSocket), m_connections(std::move(connections)), m_log(std::move(log)),
      m_accept(accept ? std::move(accept) : acceptClosedOnExec),
      m_now(now ? std::move(now) : std::chrono::steady_clock::now)
{
    // A wake, or a connection reset between the poll and the accept, must not
    // leave the loop stuck in accept.
    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
}

ConnectionListener::~ConnectionListener()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

std::string ConnectionListener::run()
{
    std::string failure;
    // The kinds of shortage logged in this burst and when the last came: a
    // burst goes on, accepts between its errors included, until a quiet
    // second has passed.
    std::set<int> loggedInBurst;
    std::chrono::steady_clock::time_point shortageAt;
    while (failure.empty()) {
        const bool room = m_connections.hasRoom();
        if (!await(room ? POLLIN : 0, -1, failure))
            break;
        if (!room)
            continue;
        const int socket = m_accept(m_socket);
        if (socket >= 0) {
            accepted(socket);
            continue;
        }
        const int error = errno;
        switch (outcomeOf(error)) {
        case Outcome::Passes:
            break;
        case Outcome::PassesAfterPause: {
            const auto now = m_now();
            if (now - shortageAt > kBurstGap)
                loggedInBurst.clear();
            if (loggedInBurst.insert(error).second)
                m_log("cannot accept a connection: " + describe(error) + "; retrying");
            shortageAt = now;
            if (error == EMFILE || error == ENFILE)
                m_connections.makeWay();
            await(0, static_cast<int>(kPauseAfterShortage.count()), failure);
            break;
        }
        case Outcome::Ends:
            failure = "cannot accept connections: " + describe(error);
            break;
        }
        if (m_stopping)
            break;
    }
    // Closed at once, so that clients are refused rather than left waiting.
    ::close(m_socket);
    m_socket = -1;
    return m_stopping ? std::string() : failure;
}

void ConnectionListener::stop()
{
    m_stopping = true;
    wake();
}

void ConnectionListener::wake() const
{
    m_wake.wake();
}

ConnectionListener::Outcome ConnectionListener::outcomeOf(int error)
{
    switch (error) {
    // The connection's own trouble, the network's, or nothing at all
    // (EAGAIN is EWOULDBLOCK here): accept(2) asks for a retry.
    case EINTR:
    case EAGAIN:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
    case ETIMEDOUT:
    case ESOCKTNOSUPPORT:
    case EPROTONOSUPPORT:
        return Outcome::Passes;
    // The machine is short of something that comes back.
    case ENOBUFS:
    case ENOMEM:
    case ENOSR:
    case ENFILE:
    case EMFILE:
        return Outcome::PassesAfterPause;
    default:
        return Outcome::Ends;
    }
}

bool ConnectionListener::await(short events, int timeoutMs, std::string& failure) const
{
    pollfd polls[] = {{m_wake.fd(), POLLIN, 0}, {events != 0 ? m_socket : -1, events, 0}};
    if (::poll(polls, 2, timeoutMs) < 0 && errno != EINTR) {
        failure = "cannot wait for connections: " + describe(errno);
        return false;
    }
    if ((polls[0].revents & POLLIN) != 0)
        m_wake.drain();
    return !m_stopping;
}

void ConnectionListener::accepted(int socket) const
{
    // Each answer goes in more than one write (head and body; TLS records).
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    m_connections.take(socket);
}
