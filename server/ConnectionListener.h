#pragma once

#include "WakeDescriptor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

// Accepts connections on a listening socket until stopped. Errors that come
// from one connection or from the network pass at once; shortages of memory,
// buffers or descriptors pass after a short pause, each kind logged once per
// burst (for want of descriptors the lingering connections make way first); any
// other error ends the loop, which says why. Accepted sockets send each
// write at once (no Nagle delay), so an answer never waits on the client's
// delayed acknowledgement of the one before.
class ConnectionListener {
public:
    // What the loop hands its connections to.
    struct Connections {
        // False while no more may be held: the listening socket is then left
        // alone until wake().
        std::function<bool()> hasRoom;
        // Takes an accepted socket.
        std::function<void(int socket)> take;
        // Descriptors ran out: frees some now.
        std::function<void()> makeWay;
    };
    using Accept = std::function<int(int listeningSocket)>;
    using Log = std::function<void(const std::string&)>;
    using Now = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds kPauseAfterShortage{10};
    // A burst of shortages ends when none has come for this long.
    static constexpr std::chrono::seconds kBurstGap{1};

    // Takes the listening socket (closed when run() returns or this goes);
    // throws std::system_error, leaving the socket to the caller, when the
    // loop's wake descriptor cannot be had. `accept` stands in for accept4
    // in tests, setting errno as it does, and `now` for the steady clock
    // that times bursts.
    ConnectionListener(int listeningSocket, Connections connections, Log log, Accept accept = {}, Now now = {});
    ~ConnectionListener();
    ConnectionListener(const ConnectionListener&) = delete;
    ConnectionListener& operator=(const ConnectionListener&) = delete;

    // Accepts until stop(); returns "" then, or why the loop ended otherwise.
    std::string run();
    // From any thread, before or during run().
    void stop();
    // From any thread: there may be room again.
    void wake() const;

private:
    enum class Outcome { Passes, PassesAfterPause, Ends };
    static Outcome outcomeOf(int error);
    // Waits for `events` on the listening socket (none: only for a wake)
    // until `timeoutMs` passes (-1: no end); false at a stop or on failure,
    // with `failure` set for the latter.
    bool await(short events, int timeoutMs, std::string& failure) const;
    void accepted(int socket) const;

    int m_socket;
    Connections m_connections;
    Log m_log;
    Accept m_accept;
    Now m_now;
    WakeDescriptor m_wake{"the listener's"};
    std::atomic<bool> m_stopping{false};
};
