#include "ConnectionGuard.h"

#include <httplib.h>

#include <poll.h>
#include <sys/socket.h>

namespace {

// The verdict on the request under way on this worker thread.
thread_local bool t_requestRefused = false;
// Whether that request's line and headers were read (it was then set up).
thread_local bool t_requestRead = false;

}  // namespace

bool ConnectionGuard::requestRefused()
{
    return t_requestRefused;
}

bool ConnectionGuard::requestRead()
{
    return t_requestRead;
}

void ConnectionGuard::configure(httplib::Server& server)
{
    // Rebinding an address in TIME_WAIT is fine; two servers sharing a port are not.
    server.set_socket_options([this](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        m_listeningSocket = socket;
    });
    server.new_task_queue = [this] { return new ServerWorkers(m_limits.workers, m_load); };
}

bool ConnectionGuard::widenBacklog() const
{
    // Listening again on a listening socket only changes its backlog.
    return m_listeningSocket >= 0 && ::listen(m_listeningSocket, m_limits.listenBacklog) == 0;
}

void ConnectionGuard::serve(int socket, const OpenStream& open, const ServeOne& serveOne,
                            const std::function<bool()>& stopping)
{
    std::string peer;
    int port = 0;
    DeadlineStream(socket, nullptr, {}).get_remote_ip_and_port(peer, port);
    const bool viaProxy = m_limits.trustedProxies.trusts(peer);
    if (!viaProxy && !admit(peer))
        return;
    if (std::unique_ptr<DeadlineStream> stream = open()) {
        for (size_t served = 0; served < m_limits.requestsPerConnection && !stopping(); ++served) {
            if (!awaitRequest(*stream, served == 0 ? m_limits.firstRequestYield : m_limits.idleYield, stopping))
                break;
            stream->setReadDeadline(DeadlineStream::Clock::now() + m_limits.requestDeadline);
            bool closed = false;
            const bool closeAfter = served + 1 == m_limits.requestsPerConnection;
            std::string placeTaken;  // the forwarded client whose place this request holds
            RequestBodyFraming body;
            const SetupRequest setup = [&](httplib::Request& request) {
                t_requestRead = true;
                body = RequestBodyFraming(request.headers);
                stream->followBody(&body);
                if (!viaProxy)
                    return;
                request.remote_addr = m_limits.trustedProxies.clientAddress(peer, request);
                if (admit(request.remote_addr))
                    placeTaken = request.remote_addr;
                else
                    t_requestRefused = true;
            };
            t_requestRead = false;
            const bool goOn = serveOne(*stream, closeAfter, closed, setup);
            // Past a request it could not read the stream holds no next request.
            const bool read = t_requestRead;
            t_requestRefused = false;
            t_requestRead = false;
            if (!placeTaken.empty())
                release(placeTaken);
            // Bytes of a body left unread would be taken for the next request.
            const bool next = goOn && !closed && read && passOverBody(*stream, body);
            stream->followBody(nullptr);
            if (!next)
                break;
        }
    }
    if (!viaProxy)
        release(peer);
}

bool ConnectionGuard::admit(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t& count = m_perAddress[address];
    if (count >= m_limits.connectionsPerAddress)
        return false;
    ++count;
    return true;
}

size_t ConnectionGuard::placesTaken(const std::string& address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = m_perAddress.find(address);
    return entry == m_perAddress.end() ? 0 : entry->second;
}

void ConnectionGuard::release(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = m_perAddress.find(address);
    if (entry != m_perAddress.end() && --entry->second == 0)
        m_perAddress.erase(entry);
}

bool ConnectionGuard::passOverBody(DeadlineStream& stream, const RequestBodyFraming& body) const
{
    char dropped[4096];
    while (body.state() == RequestBodyFraming::State::Open && body.followed() <= m_limits.bodyBytesPassedOver) {
        if (stream.read(dropped, std::min(sizeof dropped, body.readable())) <= 0)
            return false;
    }
    return body.state() == RequestBodyFraming::State::Ended;
}

bool ConnectionGuard::awaitRequest(DeadlineStream& stream, std::chrono::milliseconds yield,
                                   const std::function<bool()>& stopping) const
{
    const auto start = DeadlineStream::Clock::now();
    const auto yieldAt = start + yield;
    const auto end = start + m_limits.idleTimeout;
    if (stream.hasBuffered())
        return true;
    // Idle until the yield point, then only while no connection waits for a worker.
    if (stream.waitFor(POLLIN, std::min(yieldAt, end)))
        return true;
    while (!stopping() && DeadlineStream::Clock::now() < end && !m_load.starved()) {
        if (stream.waitFor(POLLIN, std::min(end, DeadlineStream::Clock::now() + yield)))
            return true;
    }
    return false;
}
