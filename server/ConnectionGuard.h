#pragma once

#include "DeadlineStream.h"
#include "LingeringCloser.h"
#include "RequestContext.h"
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

class RequestHead;

// What the game server's listeners share: no port sharing, a listen backlog
// for bursts, workers, connections bounded per client address from the
// moment they are accepted, and a serving loop with a deadline for each
// request, one strict reading of every request's head and body, an end to
// idle connections, and closes that let a client read its answer. A trusted
// proxy's connections carry many clients: there each request is bounded by
// the client address it forwards.
class ConnectionGuard {
public:
    using Clock = DeadlineStream::Clock;

    explicit ConnectionGuard(const ServerLimits& limits = {}) : m_limits(limits) {}

    void setLimits(const ServerLimits& limits) { m_limits = limits; }
    const ServerLimits& limits() const { return m_limits; }

    // A connection as it was accepted.
    struct Accepted {
        std::string peer;
        bool viaProxy = false;
        Clock::time_point at;
    };
    // Serves an admitted connection on a worker until it ends it with finish().
    using ServeConnection = std::function<void(int socket, const Accepted& connection)>;

    // Socket options and the hooks around routing; before the server binds.
    void configure(httplib::Server& server, ServeConnection serveConnection);
    // The server's socket once bound, and its configured backlog.
    int listeningSocket() const { return m_listeningSocket; }
    bool widenBacklog() const;

    // Starts the workers and the lingering closer once the server listens;
    // `roomMade` is called when a connection ends while those held were at
    // their bound. Throws std::system_error when a thread or descriptor they
    // need cannot be had (stopServing() then ends what started).
    void startServing(std::function<void()> roomMade);
    // The stop, once no more connections come: serving connections see
    // stopping(), the queued ones are served (and so end at once), the
    // workers end and lingering connections close.
    void stopServing();
    bool stopping() const { return m_stopping; }

    // Whether another connection may be accepted now (see
    // ServerLimits::connectionsHeld); while not, idle connections make way.
    bool hasRoom();
    // Admits a connection the server accepted, on the accepting thread: one
    // over its address's bound is closed at once, any other waits for a
    // worker.
    void accept(int socket);
    // Descriptors ran out: some lingering connections close now.
    void makeWay();

    // Waits by `until` for the first bytes of a connection that has sent
    // none, as for an idle one: past the first-request yield, counted from
    // its acceptance, it makes way as soon as other connections wait for a
    // worker; false then, at the stop, when `until` passes or once the idle
    // timeout has.
    bool awaitFirstBytes(const DeadlineStream& stream, const Accepted& connection, Clock::time_point until) const;

    // Lets the library serve one request from what the stream hands it,
    // running `setup` once it has read the head; false when no answer went.
    using SetupRequest = std::function<void(httplib::Request&)>;
    using ServeOne = std::function<bool(httplib::Stream&, const SetupRequest& setup)>;
    // Serves an admitted connection, whose first request may come from
    // `readySince` on, until it ends; true when the server answered on any of
    // its requests. While others wait for a worker, the first request has
    // `firstYield` to come before the connection makes way.
    bool serve(const Accepted& connection, Clock::time_point readySince, std::chrono::milliseconds firstYield,
               DeadlineStream& stream, const ServeOne& serveOne);
    // Ends a connection the serving loop is done with: one the server
    // answered on lingers (see LingeringCloser), any other closes at once.
    void finish(int socket, bool answered);

    // Places of a client address now taken (see ServerLimits::connectionsPerAddress).
    size_t placesTaken(const std::string& address) const;

private:
    bool admit(const std::string& address);
    void release(const std::string& address);
    void connectionEnded();
    // Reads the body a complete head declares, unless the request is
    // dropped, and hands the library what it is to read of the request, the
    // server's refusal in place of one it refuses; false when the body did
    // not all come (nothing is answered then).
    bool takeRequest(DeadlineStream& stream, const RequestHead& head, RequestContext::Read& read) const;
    // Just before an answer is written: whether the connection goes on after
    // it, said in its headers.
    void finishAnswer(httplib::Response& response) const;
    // Waits for the first byte of the next request, the connection idle
    // since `since`; false when the connection should close instead, at
    // once when the server stops.
    bool awaitRequest(DeadlineStream& stream, Clock::time_point since, std::chrono::milliseconds yield) const;
    // Waits by `until`, making way after `yieldAt` when others wait for a worker.
    bool awaitYielding(const DeadlineStream& stream, short events, Clock::time_point yieldAt,
                       Clock::time_point until) const;

    ServerLimits m_limits;
    ServeConnection m_serveConnection;
    WorkerLoad m_load;
    std::unique_ptr<ServerWorkers> m_workers;    // while the server serves
    std::unique_ptr<LingeringCloser> m_closer;   // likewise
    std::function<void()> m_roomMade;
    std::atomic<size_t> m_held{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_listeningSocket{-1};
    mutable std::mutex m_mutex;
    std::map<std::string, size_t> m_perAddress;
};
