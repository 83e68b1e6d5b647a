#include "ConnectionGuard.h"

#include "ConnectionHandOff.h"
#include "RequestHead.h"

#include <httplib.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// One request on a connection, from its head to its answer.
struct ConnectionGuard::RequestUnderWay {
    DeadlineStream* stream = nullptr;
    const std::function<bool()>* stopping = nullptr;
    RequestBodyFraming body;
    size_t requestsLeft = 0;  // after this one on the connection
    bool read = false;        // strictly read, and set up by the library
    bool refused = false;
    bool dropped = false;
    bool goesOn = false;  // the connection serves a next request
};

namespace {

void closeRefused(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// Whether the client asked for the connection to end, as the library reads it.
bool clientCloses(const httplib::Request& request)
{
    const std::string connection = request.get_header_value("Connection");
    return connection == "close" || (request.version == "HTTP/1.0" && connection != "Keep-Alive");
}

}  // namespace

thread_local ConnectionGuard::RequestUnderWay* ConnectionGuard::t_request = nullptr;

bool ConnectionGuard::requestRefused()
{
    return t_request && t_request->refused;
}

bool ConnectionGuard::requestRead()
{
    return t_request && t_request->read && t_request->body.state() != RequestBodyFraming::State::Broken;
}

bool ConnectionGuard::bodyHolds(bool readerFinished)
{
    if (!t_request)
        return false;
    const RequestBodyFraming::State state = t_request->body.state();
    const bool holds = state != RequestBodyFraming::State::Broken &&
                       (!readerFinished || state == RequestBodyFraming::State::Ended);
    if (!holds)
        t_request->read = false;
    return holds;
}

void ConnectionGuard::dropAnswer()
{
    if (!t_request)
        return;
    t_request->dropped = true;
    t_request->stream->dropWrites();
}

void ConnectionGuard::configure(httplib::Server& server)
{
    // Rebinding an address in TIME_WAIT is fine; two servers sharing a port are not.
    server.set_socket_options([this](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        m_listeningSocket = socket;
    });
    server.new_task_queue = [this] {
        auto workers = std::make_unique<ServerWorkers>(m_limits.workers, m_load);
        m_workers = workers.get();
        return new ConnectionHandOff(std::move(workers));
    };
    server.set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { finishAnswer(request, response); });
}

bool ConnectionGuard::widenBacklog() const
{
    // Listening again on a listening socket only changes its backlog.
    return m_listeningSocket >= 0 && ::listen(m_listeningSocket, m_limits.listenBacklog) == 0;
}

void ConnectionGuard::accept(int socket, std::function<void(const Accepted&)> serveConnection)
{
    Accepted connection;
    connection.at = Clock::now();
    int port = 0;
    DeadlineStream(socket, nullptr, {}).get_remote_ip_and_port(connection.peer, port);
    connection.viaProxy = m_limits.trustedProxies.trusts(connection.peer);
    // Counted from here, so connections waiting for a worker hold places too.
    if (!connection.viaProxy && !admit(connection.peer)) {
        closeRefused(socket);
        return;
    }
    m_workers->enqueue([this, connection, serve = std::move(serveConnection)] {
        serve(connection);
        if (!connection.viaProxy)
            release(connection.peer);
    });
}

void ConnectionGuard::serve(const Accepted& connection, const OpenStream& open, const ServeOne& serveOne,
                            const std::function<bool()>& stopping)
{
    const std::unique_ptr<DeadlineStream> stream = open();
    if (!stream)
        return;
    Clock::time_point idleSince = connection.at;
    for (size_t served = 0; served < m_limits.requestsPerConnection && !stopping(); ++served) {
        const auto yield = served == 0 ? m_limits.firstRequestYield : m_limits.idleYield;
        if (!awaitRequest(*stream, idleSince, yield, stopping))
            break;
        stream->setReadDeadline(Clock::now() + m_limits.requestDeadline);
        RequestHead head;
        if (!stream->readHead(head))
            break;
        RequestUnderWay request;
        request.stream = stream.get();
        request.stopping = &stopping;
        request.body = head.body();
        request.requestsLeft = m_limits.requestsPerConnection - served - 1;
        std::string placeTaken;  // the forwarded client whose place this request holds
        const SetupRequest setup = [&](httplib::Request& read) {
            request.read = true;
            stream->followBody(&request.body);
            if (!connection.viaProxy)
                return;
            read.remote_addr = m_limits.trustedProxies.clientAddress(connection.peer, read);
            if (admit(read.remote_addr))
                placeTaken = read.remote_addr;
            else
                request.refused = true;
        };
        const bool malformed = head.verdict() != RequestHead::Verdict::Complete;
        bool closed = false;
        t_request = &request;
        const bool answered = serveOne(*stream, malformed || request.requestsLeft == 0, closed, setup);
        t_request = nullptr;
        stream->followBody(nullptr);
        if (!placeTaken.empty())
            release(placeTaken);
        if (!answered || closed || !request.goesOn)
            break;
        idleSince = Clock::now();
    }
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

void ConnectionGuard::finishAnswer(const httplib::Request& request, httplib::Response& response) const
{
    RequestUnderWay* underWay = t_request;
    if (!underWay)
        return;
    // A body's rest is read before the answer, so the answer can tell.
    underWay->goesOn = requestRead() && !underWay->dropped && !underWay->refused && underWay->requestsLeft > 0 &&
                       !clientCloses(request) && !(*underWay->stopping)() && passOverBody(*underWay);
    response.headers.erase("Connection");
    response.headers.erase("Keep-Alive");
    if (!underWay->goesOn) {
        response.set_header("Connection", "close");
        return;
    }
    const auto idleSeconds = std::chrono::duration_cast<std::chrono::seconds>(m_limits.idleTimeout).count();
    response.set_header("Keep-Alive", "timeout=" + std::to_string(idleSeconds) +
                                          ", max=" + std::to_string(underWay->requestsLeft));
}

bool ConnectionGuard::passOverBody(RequestUnderWay& request) const
{
    const RequestBodyFraming& body = request.body;
    DeadlineStream& stream = *request.stream;
    char dropped[4096];
    stream.setReadsEndAtStop(true);
    while (body.state() == RequestBodyFraming::State::Open && body.followed() < m_limits.bodyBytesPassedOver) {
        const size_t room = static_cast<size_t>(m_limits.bodyBytesPassedOver - body.followed());
        if (stream.read(dropped, std::min(sizeof dropped, room)) <= 0)
            break;
    }
    stream.setReadsEndAtStop(false);
    return body.state() == RequestBodyFraming::State::Ended;
}

bool ConnectionGuard::awaitRequest(DeadlineStream& stream, Clock::time_point since, std::chrono::milliseconds yield,
                                   const std::function<bool()>& stopping) const
{
    if (stream.hasBuffered())
        return true;
    const auto yieldAt = since + yield;
    const auto end = since + m_limits.idleTimeout;
    // Until the yield point the request's bytes may still be on their way;
    // time spent waiting for a worker counts.
    if (stream.waitFor(POLLIN, std::min(yieldAt, end)))
        return true;
    // Then the connection makes way as soon as another waits for a worker.
    if (stream.waitFor(POLLIN, end, [this] { return m_load.starved(); }))
        return true;
    return !stopping() && stream.hasArrived();
}
