#pragma once

#include "WakeDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// Closes connections as HTTP servers do, on a thread of its own: the sending
// side first, then what the client still sends is read and dropped until it
// closes its side, goes quiet for `quiet`, or `longest` has passed. Closed at
// once, a connection with unread input is reset, and the client may lose the
// answer it was sent just before.
class LingeringCloser {
public:
    using Clock = std::chrono::steady_clock;

    // At most `capacity` connections linger; beyond, the oldest is closed.
    // Throws std::system_error when its wake descriptor or thread cannot be
    // had.
    LingeringCloser(std::chrono::milliseconds quiet, std::chrono::milliseconds longest, size_t capacity);
    ~LingeringCloser();
    LingeringCloser(const LingeringCloser&) = delete;
    LingeringCloser& operator=(const LingeringCloser&) = delete;

    // Takes the socket: its sending side ends now, the socket later. At
    // capacity the oldest lingering socket closes first, before this returns.
    void close(int socket);
    // Descriptors ran out: the oldest quarter of the lingering sockets (at
    // least one) close now.
    void makeWay();
    // Closes every lingering socket at once and ends the thread; later
    // sockets are closed at once.
    void shutdown();

    size_t lingering() const;

    // For tests: called on the closer's thread just before each poll, with
    // the number of lingering sockets polled. A change after it must wake
    // that poll: nothing else ends it before the first entry is due.
    void setBeforePoll(std::function<void(size_t polled)> hook);

private:
    struct Lingering {
        int socket;
        Clock::time_point quietUntil;
        Clock::time_point closeBy;
    };
    // In the order they came; an entry's number outlives its socket's, whose
    // descriptor may be reused by a new connection as soon as it closes.
    using Entries = std::map<uint64_t, Lingering>;

    void run();
    // Reads and drops what one socket has; false when it is done with.
    bool drain(Lingering& entry, Clock::time_point now) const;
    // Under the lock: closes the oldest `count` sockets.
    void closeOldest(size_t count);

    const std::chrono::milliseconds m_quiet;
    const std::chrono::milliseconds m_longest;
    const size_t m_capacity;
    // Written under the lock at every change, drained under it as the poll
    // set is taken: a wake after that is for a later change.
    const WakeDescriptor m_wake{"the lingering closer's"};
    mutable std::mutex m_mutex;
    Entries m_entries;
    uint64_t m_nextNumber = 0;
    bool m_stopping = false;
    std::function<void(size_t)> m_beforePoll;
    std::thread m_thread;
};
