/*
 * Closes sockets gently: close() shuts the write side and hands the socket to a background thread,
 * which reads and throws away what the peer still sends and closes the socket once it has been
 * quiet for m_quiet, once m_longest has passed since the hand-over, or once the peer ends or
 * fails. Entries are keyed by a rising number, and closeOldest closes from the front of m_entries
 * for the capacity bound, makeWay and shutdown. The thread polls a wake descriptor together with
 * every socket, and each change to the entries signals that descriptor.
 */
#include "LingeringCloser.h"

#include "StartedThread.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// A drained socket gives its turn up after this many reads.
constexpr int kReadsPerTurn = 16;

// Milliseconds until `next`, rounded up, for poll(); -1 for no end.
int pollTimeout(LingeringCloser::Clock::time_point next)
{
    if (next == LingeringCloser::Clock::time_point::max())
        return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - LingeringCloser::Clock::now());
    // The +1 rounds up so poll does not return just short of the deadline: 2.4 ms left casts to 2
    // and waits 3; a deadline already passed clamps to 0, a very long one to the largest int.
    return static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, std::numeric_limits<int>::max()));
}

}  // namespace

LingeringCloser::LingeringCloser(std::chrono::milliseconds quiet, std::chrono::milliseconds longest,
                                 size_t capacity)
    : m_quiet(quiet), m_longest(longest), m_capacity(std::max<size_t>(capacity, 1))
{
    m_thread = startThread("the lingering closer's thread", [this] { run(); });
}

LingeringCloser::~LingeringCloser()
{
    shutdown();
}

void LingeringCloser::close(int socket)
{
    ::shutdown(socket, SHUT_WR);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopping) {
            // With capacity 4 and 4 entries, one entry is closed to make room for the new one.
            if (m_entries.size() >= m_capacity)
                closeOldest(m_entries.size() - m_capacity + 1);
            const Clock::time_point now = Clock::now();
            m_entries.emplace(m_nextNumber++, Lingering{socket, now + m_quiet, now + m_longest});
            m_wake.wake();
            return;
        }
    }
    ::close(socket);
}

void LingeringCloser::makeWay()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A quarter of the entries, at least one: 10 entries close 2, and 3 entries close 1.
    closeOldest(std::max<size_t>(m_entries.size() / 4, 1));
    // The thread's poll holds the closed sockets until it returns: only
    // then do their connections end.
    m_wake.wake();
}

void LingeringCloser::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Every socket is closed here, and the thread returns on m_stopping before it polls again.
        closeOldest(m_entries.size());
        m_wake.wake();
    }
    if (m_thread.joinable())
        m_thread.join();
}

size_t LingeringCloser::lingering() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

void LingeringCloser::closeOldest(size_t count)
{
    for (; count > 0 && !m_entries.empty(); --count) {
        ::close(m_entries.begin()->second.socket);
        m_entries.erase(m_entries.begin());
    }
}

void LingeringCloser::setBeforePoll(std::function<void(size_t)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforePoll = std::move(hook);
}

bool LingeringCloser::drain(Lingering& entry, Clock::time_point now) const
{
    static thread_local char dropped[65536];
    for (int read = 0; read < kReadsPerTurn; ++read) {
        const ssize_t got = ::recv(entry.socket, dropped, sizeof dropped, MSG_DONTWAIT);
        if (got > 0) {
            // Data moves only the quiet deadline on; closeBy stays as set at hand-over.
            entry.quietUntil = now + m_quiet;
            continue;
        }
        // A return of 0 means the peer ended and gives false, as does any error except would-block
        // or EINTR; either way run closes the socket.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    // After 16 full reads the socket stays open for its next turn, so one busy peer does not hold
    // the mutex long.
    return true;
}

void LingeringCloser::run()
{
    std::vector<uint64_t> numbers;
    std::vector<pollfd> polls;
    for (;;) {
        // Until the next entry is due; any change to the entries wakes it.
        Clock::time_point next = Clock::time_point::max();
        numbers.clear();
        polls.assign(1, pollfd{m_wake.fd(), POLLIN, 0});
        std::function<void(size_t)> beforePoll;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            // The wake is cleared before the entries are copied, so a change after the copy wakes
            // the next poll.
            m_wake.drain();
            for (const auto& [number, entry] : m_entries) {
                next = std::min({next, entry.quietUntil, entry.closeBy});
                numbers.push_back(number);
                polls.push_back({entry.socket, POLLIN, 0});
            }
            beforePoll = m_beforePoll;
        }
        if (beforePoll)
            beforePoll(numbers.size());
        ::poll(polls.data(), polls.size(), pollTimeout(next));
        const Clock::time_point now = Clock::now();
        // One entry at a time, so that a socket handed over meanwhile waits
        // for one drain at most. An entry closed meanwhile is passed over:
        // its descriptor may already be another connection's.
        for (size_t i = 0; i < numbers.size(); ++i) {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_entries.find(numbers[i]);
            if (found == m_entries.end())
                continue;
            Lingering& entry = found->second;
            // Index 0 of polls is the wake descriptor, so entry i is at i + 1; a socket with no
            // event is not read and only its deadlines are checked.
            const bool open = polls[i + 1].revents == 0 || drain(entry, now);
            if (!open || now >= entry.quietUntil || now >= entry.closeBy) {
                ::close(entry.socket);
                m_entries.erase(found);
            }
        }
    }
}
