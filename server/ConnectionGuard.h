#pragma once

#include "DeadlineStream.h"
#include "RequestBodyFraming.h"
#include "ServerLimits.h"
#include "ServerWorkers.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// What the game server's listeners share: no port sharing, a listen backlog
// for bursts, workers, connections bounded per client address from the
// moment they are accepted, and a serving loop with a deadline for each
// request, one strict reading of every request's head and body, and an end
// to idle connections. A trusted proxy's connections carry many clients:
// there each request is bounded by the client address it forwards.
class ConnectionGuard {
public:
    using Clock = DeadlineStream::Clock;

    explicit ConnectionGuard(const ServerLimits& limits = {}) : m_limits(limits) {}

    void setLimits(const ServerLimits& limits) { m_limits = limits; }
    const ServerLimits& limits() const { return m_limits; }

    // Socket options, workers and answer headers for the server; before it binds.
    void configure(httplib::Server& server);
    // Gives the server's socket, once listening, the configured backlog.
    bool widenBacklog() const;

    // A connection as it was accepted.
    struct Accepted {
        std::string peer;
        bool viaProxy = false;
        Clock::time_point at;
    };
    // Admits a connection the server accepted, on the accepting thread: one
    // over its address's bound is closed at once, any other waits for a
    // worker, which runs `serveConnection` (which closes it).
    void accept(int socket, std::function<void(const Accepted&)> serveConnection);

    // Prepares a request once the library has read its head: names its
    // client in `remote_addr` and claims the client's place.
    using SetupRequest = std::function<void(httplib::Request&)>;
    // Serves one request on the stream, running `setup` before routing it:
    // false when the connection must end.
    using ServeOne =
        std::function<bool(httplib::Stream&, bool closeAfter, bool& closed, const SetupRequest& setup)>;
    // Opens the stream over an admitted connection; null when it cannot.
    using OpenStream = std::function<std::unique_ptr<DeadlineStream>()>;
    // Serves an admitted connection until it ends; the caller closes it.
    void serve(const Accepted& connection, const OpenStream& open, const ServeOne& serveOne,
               const std::function<bool()>& stopping);

    // The request under way on this thread found its forwarded client's
    // places taken: the server drops it.
    static bool requestRefused();
    // The request under way on this thread was read the strict way: its head
    // and, as far as read, its body. Otherwise its answer keeps its HTTP
    // error and the connection ends after it.
    static bool requestRead();
    // After a route read the body (`readerFinished`: to its end as the
    // reader saw it): false when the body is broken, or ends elsewhere than
    // where the reader stopped; the request then counts as not read.
    static bool bodyHolds(bool readerFinished);
    // The request under way on this thread gets no answer: the connection
    // ends without one.
    static void dropAnswer();

    // Places of a client address now taken (see ServerLimits::connectionsPerAddress).
    size_t placesTaken(const std::string& address) const;

private:
    struct RequestUnderWay;
    // The request served on this worker thread, while it is served.
    static thread_local RequestUnderWay* t_request;

    bool admit(const std::string& address);
    void release(const std::string& address);
    // Just before the answer is written: whether the connection goes on
    // after it (the rest of the body passed over), said in its headers.
    void finishAnswer(const httplib::Request& request, httplib::Response& response) const;
    // Reads and drops what is left of a request's body up to the bound;
    // false when the next request cannot be found after it.
    bool passOverBody(RequestUnderWay& request) const;
    // Waits for the first byte of the next request, the connection idle
    // since `since`; false when the connection should close instead, at
    // once when the server stops.
    bool awaitRequest(DeadlineStream& stream, Clock::time_point since, std::chrono::milliseconds yield,
                      const std::function<bool()>& stopping) const;

    ServerLimits m_limits;
    WorkerLoad m_load;
    ServerWorkers* m_workers = nullptr;  // the listening server's, while it listens
    std::atomic<int> m_listeningSocket{-1};
    mutable std::mutex m_mutex;
    std::map<std::string, size_t> m_perAddress;
};
