/*
 * Queues whole lines for one descriptor and writes them without blocking. Each add first flushes
 * what is queued, then either queues the line or, when the queue is over its byte bound, drops and
 * counts it. flushLocked writes the front line piece by piece through writeSome, keeping the
 * offset in m_written, and puts a count line in the queue once it empties after drops. drain polls
 * for room up to a bound, and leaveTheRest widens a full pipe at exit. All changing state is
 * touched only under m_mutex.
 */
#include "LineOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

LineOutput::LineOutput(int fd, size_t queueBytes) : m_fd(fd), m_queueBytes(queueBytes)
{
    struct stat status{};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || flags < 0) {
        m_failed = true;
        return;
    }
    m_socket = S_ISSOCK(status.st_mode);
    m_pipe = S_ISFIFO(status.st_mode);
    // Sockets are sent to with MSG_DONTWAIT; only a blocking non-socket must be polled for room
    // first, or its write could wait.
    m_waitsForRoom = !m_socket && (flags & O_NONBLOCK) == 0;
}

void LineOutput::write(const std::string& line)
{
    add(line, false);
}

void LineOutput::writeKept(const std::string& line)
{
    add(line, true);
}

void LineOutput::add(const std::string& line, bool kept)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failed)
        return;
    flushLocked();
    const size_t size = line.size() + 1;
    // A line that meets an empty queue is always queued, even beyond the bound; with a 65536-byte
    // bound, 65530 queued and a 9-byte line (10 with its newline), the line is dropped.
    if (!kept && !m_queue.empty() && m_queued + size > m_queueBytes) {
        ++m_dropped;
        return;
    }
    // The count line goes ahead of this line, in the place of the lines it counts.
    if (m_dropped > 0)
        queueCountLocked();
    m_queue.push_back(line + '\n');
    m_queued += size;
    flushLocked();
}

void LineOutput::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    flushLocked();
}

bool LineOutput::drain(std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        flushLocked();
        if (m_queue.empty())
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // duration_cast rounds down, so less than a millisecond left ends the wait unfinished.
        if (left.count() <= 0)
            return false;
        // Others may write meanwhile: their lines join the queue.
        lock.unlock();
        pollfd room{m_fd, POLLOUT, 0};
        ::poll(&room, 1, static_cast<int>(left.count()));
        lock.lock();
    }
}

void LineOutput::leaveTheRest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    flushLocked();
    if (m_dropped > 0)
        queueCountLocked();
    flushLocked();
    if (m_queue.empty() || !m_pipe)
        return;
    // Each line fills a page of the pipe's only as far as it fits whole: room
    // for twice what is left holds it, however it packs.
    const int size = ::fcntl(m_fd, F_GETPIPE_SZ);
    // F_SETPIPE_SZ returns the size it set, larger than before only when the pipe grew; a
    // 65536-byte pipe with 1000 bytes queued is asked for 67536.
    if (size > 0 && ::fcntl(m_fd, F_SETPIPE_SZ, size + static_cast<int>(2 * m_queued)) > size)
        flushLocked();
}

size_t LineOutput::uncounted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

std::string LineOutput::countLine(size_t dropped)
{
    return "vantorel-gameserver: " + std::to_string(dropped) + (dropped == 1 ? " line" : " lines") +
           " dropped here: the output was not read";
}

void LineOutput::flushLocked()
{
    while (!m_queue.empty()) {
        const std::string& first = m_queue.front();
        // m_written resumes a line the output took only part of.
        const size_t taken = writeSome(first.data() + m_written, first.size() - m_written);
        if (m_failed) {
            m_queue.clear();
            m_queued = 0;
            m_written = 0;
            return;
        }
        // The output is full: the rest stays queued for a later call.
        if (taken == 0)
            return;
        m_written += taken;
        if (m_written < first.size())
            continue;
        m_queued -= first.size();
        m_queue.pop_front();
        m_written = 0;
        // The output takes lines again: the count goes where they were dropped.
        if (m_queue.empty() && m_dropped > 0)
            queueCountLocked();
    }
}

void LineOutput::queueCountLocked()
{
    std::string line = countLine(m_dropped) + '\n';
    m_queued += line.size();
    m_queue.push_back(std::move(line));
    m_dropped = 0;
}

size_t LineOutput::writeSome(const char* text, size_t size)
{
    for (;;) {
        ssize_t taken = 0;
        if (m_socket) {
            taken = ::send(m_fd, text, size, MSG_DONTWAIT);
        } else {
            // A pipe with a free page takes a line of up to a page whole; a
            // terminal with room takes what fits.
            if (m_waitsForRoom) {
                pollfd room{m_fd, POLLOUT, 0};
                const int ready = ::poll(&room, 1, 0);
                // An interrupted poll is retried; no room now means nothing is written.
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready <= 0)
                    return 0;
            }
            taken = ::write(m_fd, text, size);
        }
        if (taken >= 0)
            return static_cast<size_t>(taken);
        if (errno == EINTR)
            continue;
        // EAGAIN and EWOULDBLOCK only mean the output is full; any other error sets m_failed, and
        // flushLocked then empties the queue.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            m_failed = true;
        return 0;
    }
}
