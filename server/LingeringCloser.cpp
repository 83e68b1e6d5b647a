#include "LingeringCloser.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

// A drained socket gives its turn up after this many reads.
constexpr int kReadsPerTurn = 16;

}  // namespace

LingeringCloser::LingeringCloser(std::chrono::milliseconds quiet, std::chrono::milliseconds longest,
                                 size_t capacity)
    : m_quiet(quiet), m_longest(longest), m_capacity(std::max<size_t>(capacity, 1)),
      m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    m_thread = std::thread([this] { run(); });
}

LingeringCloser::~LingeringCloser()
{
    shutdown();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void LingeringCloser::close(int socket)
{
    ::shutdown(socket, SHUT_WR);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopping) {
            const Clock::time_point now = Clock::now();
            m_incoming.push_back({socket, now + m_quiet, now + m_longest});
            wake();
            return;
        }
    }
    ::close(socket);
}

void LingeringCloser::makeWay()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_makingWay = true;
    wake();
}

void LingeringCloser::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        wake();
    }
    if (m_thread.joinable())
        m_thread.join();
}

size_t LingeringCloser::lingering() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lingering + m_incoming.size();
}

void LingeringCloser::wake() const
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0 && ::write(m_wakeFd, &one, sizeof one) < 0) {
        // Already woken: the counter is full.
    }
}

bool LingeringCloser::drain(Lingering& entry, Clock::time_point now) const
{
    static thread_local char dropped[65536];
    for (int read = 0; read < kReadsPerTurn; ++read) {
        const ssize_t got = ::recv(entry.socket, dropped, sizeof dropped, MSG_DONTWAIT);
        if (got > 0) {
            entry.quietUntil = now + m_quiet;
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

void LingeringCloser::run()
{
    std::vector<Lingering> entries;
    std::vector<pollfd> polls;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            entries.insert(entries.end(), m_incoming.begin(), m_incoming.end());
            m_incoming.clear();
            if (m_stopping) {
                for (const Lingering& entry : entries)
                    ::close(entry.socket);
                m_lingering = 0;
                return;
            }
            // The oldest make room for the newest, and for new connections
            // when descriptors run out.
            size_t over = entries.size() > m_capacity ? entries.size() - m_capacity : 0;
            if (m_makingWay)
                over = std::max(over, std::min(entries.size(), std::max<size_t>(entries.size() / 4, 1)));
            m_makingWay = false;
            for (size_t i = 0; i < over; ++i)
                ::close(entries[i].socket);
            entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(over));
            m_lingering = entries.size();
        }
        Clock::time_point next = Clock::now() + std::chrono::seconds(1);
        polls.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        for (const Lingering& entry : entries) {
            next = std::min({next, entry.quietUntil, entry.closeBy});
            polls.push_back({entry.socket, POLLIN, 0});
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        ::poll(polls.data(), polls.size(), static_cast<int>(std::max<long long>(wait, 0) + 1));
        uint64_t woken = 0;
        if ((polls[0].revents & POLLIN) != 0 && ::read(m_wakeFd, &woken, sizeof woken) < 0) {
            // Another read took the count first.
        }
        const Clock::time_point now = Clock::now();
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            Lingering& entry = entries[i];
            const bool open = polls[i + 1].revents == 0 || drain(entry, now);
            if (open && now < entry.quietUntil && now < entry.closeBy)
                entries[kept++] = entry;
            else
                ::close(entry.socket);
        }
        entries.resize(kept);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lingering = entries.size();
    }
}
