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
}  // namespace httplib

// What the game server's listeners share: no port sharing, a listen backlog
// for bursts, workers, connections bounded per client address, and a serving
// loop with a deadline for each request and an end to idle connections.
// A trusted proxy's connections carry many clients: there each request is
// bounded by the client address it forwards.
class ConnectionGuard {
public:
    explicit ConnectionGuard(const ServerLimits& limits = {}) : m_limits(limits) {}

    void setLimits(const ServerLimits& limits) { m_limits = limits; }
    const ServerLimits& limits() const { return m_limits; }

    // Socket options and workers for the server; before it binds.
    void configure(httplib::Server& server);
    // Gives the server's socket, once listening, the configured backlog.
    bool widenBacklog() const;

    // Prepares a request once its headers are read: names its client in
    // `remote_addr` and claims the client's place.
    using SetupRequest = std::function<void(httplib::Request&)>;
    // Serves one request on the stream, running `setup` before routing it:
    // false when the connection must end.
    using ServeOne =
        std::function<bool(httplib::Stream&, bool closeAfter, bool& closed, const SetupRequest& setup)>;
    // Opens the stream over an admitted connection; null when it cannot.
    using OpenStream = std::function<std::unique_ptr<DeadlineStream>()>;
    // Serves an accepted connection until it ends; the caller closes it.
    void serve(int socket, const OpenStream& open, const ServeOne& serveOne,
               const std::function<bool()>& stopping);

    // True while the request served on this thread found its forwarded
    // client's places taken: the server drops it unanswered.
    static bool requestRefused();
    // False while the request answered on this thread could not be read (a
    // request line or headers the server cannot parse): the connection ends
    // after its answer.
    static bool requestRead();

    // Places of a client address now taken (see ServerLimits::connectionsPerAddress).
    size_t placesTaken(const std::string& address) const;

private:
    bool admit(const std::string& address);
    void release(const std::string& address);
    // Reads and drops what is left of a request's body, which `stream`
    // follows; false when the next request cannot be found after it.
    bool passOverBody(DeadlineStream& stream, const RequestBodyFraming& body) const;
    // Waits for the first byte of the next request; false when the
    // connection should close instead, at once when the server stops.
    bool awaitRequest(DeadlineStream& stream, std::chrono::milliseconds yield,
                      const std::function<bool()>& stopping) const;

    ServerLimits m_limits;
    WorkerLoad m_load;
    std::atomic<int> m_listeningSocket{-1};
    mutable std::mutex m_mutex;
    std::map<std::string, size_t> m_perAddress;
};
