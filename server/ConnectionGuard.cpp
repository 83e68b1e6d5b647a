/*
 * Accepts connections on the server's thread, counts each per peer address (per forwarded client
 * for a proxy), and queues admitted ones for the workers, which run serve(): wait for a request,
 * read its head and body under a deadline, hand the library a rebuilt request, and loop while the
 * connection may go on. The hooks set in configure() let refusals and drops skip routing and let
 * finishAnswer() write Connection and Keep-Alive from the RequestContext. Every accept is paired
 * with connectionEnded() and every admit with release(). startServing() must come before accept().
 */
#include "ConnectionGuard.h"

#include "RequestHead.h"

#include <httplib.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shutting down both directions first ends the connection for the peer at once.
void closeAtOnce(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

void ConnectionGuard::configure(httplib::Server& server, ServeConnection serveConnection)
{
    m_serveConnection = std::move(serveConnection);
    // Rebinding an address in TIME_WAIT is fine; two servers sharing a port are not.
    server.set_socket_options([this](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Kept so widenBacklog() can call listen() again on the same socket.
        m_listeningSocket = socket;
    });
    // The server's own refusals are answered unrouted, with the status it
    // chose; a request from a forwarded client over its bound is dropped.
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response& response) {
        // Three outcomes: a request the guard refused is answered here with its status, one whose
        // forwarded client was over its bound is dropped, and any other goes on to routing.
        RequestContext* context = RequestContext::current();
        if (context && context->refused()) {
            response.status = context->refusalStatus();
            if (response.status == 405)
                response.set_header("Allow", RequestHead::kServedMethods);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!context || !context->clientRefused())
            return httplib::Server::HandlerResponse::Unhandled;
        // Handled with no answer: the context marks the request dropped, which the access log
        // shows in place of a status.
        context->drop();
        return httplib::Server::HandlerResponse::Handled;
    });
    // Runs on every routed answer, just before it is written.
    server.set_post_routing_handler(
        [this](const httplib::Request&, httplib::Response& response) { finishAnswer(response); });
}

// False before the server has bound, while the socket is still -1.
bool ConnectionGuard::widenBacklog() const
{
    // Listening again on a listening socket only changes its backlog.
    return m_listeningSocket >= 0 && ::listen(m_listeningSocket, m_limits.listenBacklog) == 0;
}

void ConnectionGuard::startServing(std::function<void()> roomMade)
{
    // Cleared so a guard stopped once can serve again.
    m_stopping = false;
    m_roomMade = std::move(roomMade);
    m_workers = std::make_unique<ServerWorkers>(m_limits.workers, m_load);
    m_closer = std::make_unique<LingeringCloser>(m_limits.lingerQuiet, m_limits.lingerLongest,
                                                 m_limits.lingeringConnections);
}

void ConnectionGuard::stopServing()
{
    // Set before the workers shut down, so loops still serving see stopping() and end instead of
    // waiting for more requests.
    m_stopping = true;
    if (m_workers)
        m_workers->shutdown();
    if (m_closer)
        m_closer->shutdown();
    m_workers.reset();
    m_closer.reset();
}

bool ConnectionGuard::hasRoom()
{
    // The answer is also recorded in m_load, which the workers share.
    const bool room = m_held < m_limits.connectionsHeld;
    m_load.full = !room;
    return room;
}

void ConnectionGuard::accept(int socket)
{
    // Counted before admission, so a connection closed at once below still passes through
    // connectionEnded() and the count stays paired.
    ++m_held;
    Accepted connection;
    connection.at = Clock::now();
    int port = 0;
    DeadlineStream(socket, nullptr, {}).get_remote_ip_and_port(connection.peer, port);
    // A proxy's connection takes no place for its own address; serve() counts each request against
    // the client it forwards.
    connection.viaProxy = m_limits.trustedProxies.trusts(connection.peer);
    // Counted from here, so connections waiting for a worker hold places too.
    if (!connection.viaProxy && !admit(connection.peer)) {
        closeAtOnce(socket);
        connectionEnded();
        return;
    }
    m_workers->enqueue([this, socket, connection] {
        m_serveConnection(socket, connection);
        if (!connection.viaProxy)
            release(connection.peer);
        connectionEnded();
    });
}

void ConnectionGuard::connectionEnded()
{
    // Compares the count before the decrement: with connectionsHeld 100, the end that takes m_held
    // from 100 to 99 calls roomMade, since hasRoom() had said no; one from 50 to 49 does not.
    if (m_held-- >= m_limits.connectionsHeld && m_roomMade)
        m_roomMade();
}

void ConnectionGuard::makeWay()
{
    if (m_closer)
        m_closer->makeWay();
}

void ConnectionGuard::finish(int socket, bool answered)
{
    // Only an answered connection lingers; one with nothing sent closes at once.
    if (answered && m_closer)
        m_closer->close(socket);
    else
        closeAtOnce(socket);
}

bool ConnectionGuard::serve(const Accepted& connection, Clock::time_point readySince,
                            std::chrono::milliseconds firstYield, DeadlineStream& stream, const ServeOne& serveOne)
{
    // Handed to each RequestContext so the request sees the stop too.
    const std::function<bool()> stopping = [this] { return m_stopping.load(); };
    bool answeredOn = false;
    Clock::time_point idleSince = readySince;
    for (size_t served = 0; served < m_limits.requestsPerConnection && !stopping(); ++served) {
        // The first request gets the caller's yield, counted from readySince; later ones get
        // idleYield from the last answer.
        const auto yield = served == 0 ? firstYield : m_limits.idleYield;
        if (!awaitRequest(stream, idleSince, yield))
            break;
        const Clock::time_point started = Clock::now();
        // One deadline covers reading this request's head and body.
        stream.setReadDeadline(started + m_limits.requestDeadline);
        RequestHead head(m_limits.maxBodyBytes);
        if (!stream.readHead(head))
            break;
        RequestContext::Read read;
        read.started = started;
        read.client = connection.peer;
        // What is left after this one: with requestsPerConnection 100, the first request leaves
        // 99, which finishAnswer() puts in Keep-Alive max.
        read.requestsLeft = m_limits.requestsPerConnection - served - 1;
        std::string placeTaken;  // the forwarded client whose place this request holds
        // Only from a complete head are the close request and the forwarded client address read.
        if (head.verdict() == RequestHead::Verdict::Complete) {
            read.clientCloses = head.closeRequested();
            if (connection.viaProxy) {
                read.client = m_limits.trustedProxies.clientAddress(connection.peer, head.headers());
                // A forwarded client over its bound still has its request taken, bodiless, so the
                // pre-routing hook drops it.
                if (admit(read.client))
                    placeTaken = read.client;
                else
                    read.clientRefused = true;
            }
        }
        // A body that did not all come is due no answer, and the connection ends.
        bool goesOn = false;
        if (takeRequest(stream, head, read)) {
            RequestContext context(stream, read, stopping);
            // Runs once the library has the head, so handlers see the forwarded client in
            // remote_addr rather than the proxy.
            const bool answered = serveOne(stream, [&context](httplib::Request& request) {
                request.remote_addr = context.client();
                context.takenByLibrary();
            });
            answeredOn = answeredOn || answered;
            goesOn = answered && context.connectionGoesOn();
        }
        // The forwarded client's place is given back after each request, answered or not.
        if (!placeTaken.empty())
            release(placeTaken);
        if (!goesOn)
            break;
        // The idle wait for the next request counts from the end of this one.
        idleSince = Clock::now();
    }
    return answeredOn;
}

bool ConnectionGuard::takeRequest(DeadlineStream& stream, const RequestHead& head, RequestContext::Read& read) const
{
    read.method = head.method();
    read.target = head.target();
    // Hands the library the server's own refusal so it writes that answer; true, since an answer
    // is due.
    const auto refuse = [&](int status) {
        read.reading = RequestContext::Reading::Refused;
        read.refusalStatus = status;
        stream.handToLibrary(head.refusedForLibrary());
        return true;
    };
    if (head.verdict() == RequestHead::Verdict::Refused)
        return refuse(head.refusalStatus());
    RequestBodyFraming framing = head.body();
    // The body of a dropped request is not read.
    if (read.clientRefused)
        framing = {};  // the request is dropped unread
    // Only a body that will be read is asked for.
    if (framing.state() == RequestBodyFraming::State::Open && head.expectsContinue())
        stream.write(kContinue.data(), kContinue.size());
    std::string content;
    if (!stream.readBody(framing, content))
        return false;
    // Ended: the whole body goes to the library behind a head rebuilt for its size. TooLong: the
    // head alone with size 0, marked BodyTooLong. Any other state is answered 400.
    switch (framing.state()) {
    case RequestBodyFraming::State::Ended:
        read.reading = RequestContext::Reading::Whole;
        read.bodySize = content.size();
        stream.handToLibrary(head.forLibrary(content.size()) + content);
        return true;
    case RequestBodyFraming::State::TooLong:
        read.reading = RequestContext::Reading::BodyTooLong;
        stream.handToLibrary(head.forLibrary(0));
        return true;
    default:
        return refuse(400);  // its coding broke or passed a bound
    }
}

bool ConnectionGuard::admit(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // operator[] makes a zero count for a new address. Example: with connectionsPerAddress 4, a
    // fifth concurrent admit for one address is refused.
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
    // An address whose count reaches zero is erased, so the map holds only addresses with places
    // taken.
    if (entry != m_perAddress.end() && --entry->second == 0)
        m_perAddress.erase(entry);
}

void ConnectionGuard::finishAnswer(httplib::Response& response) const
{
    // Ranges are ignored, so no answer offers them (the library does for HEAD).
    response.headers.erase("Accept-Ranges");
    RequestContext* context = RequestContext::current();
    if (!context)
        return;
    // Decided here once per answer, then said by replacing whatever Connection and Keep-Alive
    // headers the library or a handler set.
    context->decideWhetherConnectionGoesOn();
    response.headers.erase("Connection");
    response.headers.erase("Keep-Alive");
    if (!context->connectionGoesOn()) {
        response.set_header("Connection", "close");
        return;
    }
    // duration_cast truncates: an idle timeout of 5500 ms is announced as timeout=5.
    const auto idleSeconds = std::chrono::duration_cast<std::chrono::seconds>(m_limits.idleTimeout).count();
    response.set_header("Keep-Alive", "timeout=" + std::to_string(idleSeconds) +
                                          ", max=" + std::to_string(context->requestsLeft()));
}

bool ConnectionGuard::awaitFirstBytes(const DeadlineStream& stream, const Accepted& connection,
                                      Clock::time_point until) const
{
    // Silent so far, it is as idle as a connection between requests.
    return awaitYielding(stream, POLLIN, connection.at + m_limits.firstRequestYield,
                         std::min(until, connection.at + m_limits.idleTimeout));
}

bool ConnectionGuard::awaitRequest(DeadlineStream& stream, Clock::time_point since,
                                   std::chrono::milliseconds yield) const
{
    // Bytes already buffered, such as a pipelined request, need no wait.
    if (stream.hasBuffered())
        return true;
    if (awaitYielding(stream, POLLIN, since + yield, since + m_limits.idleTimeout))
        return true;
    // A wait that gave up may still have bytes in hand; they are served unless the server is
    // stopping.
    return !m_stopping && stream.hasArrived();
}

bool ConnectionGuard::awaitYielding(const DeadlineStream& stream, short events, Clock::time_point yieldAt,
                                    Clock::time_point until) const
{
    // Until the yield point the bytes may still be on their way; time spent
    // waiting for a worker counts.
    if (stream.waitFor(events, std::min(yieldAt, until)))
        return true;
    // Then the connection makes way as soon as another waits for a worker.
    return stream.waitFor(events, until, [this] { return m_load.starved(); });
}
