#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

// Whole lines written to an output (a pipe, a terminal, a file, a socket)
// without ever waiting for whoever reads it: what the output does not take
// at once waits in a bounded queue, written as the output takes it again;
// a line that finds the queue full is dropped whole and counted, and the
// count goes out in the dropped lines' place. The descriptor stays the
// caller's. Safe to use from any thread.
class LineOutput {
public:
    static constexpr size_t kQueueBytes = 64 * 1024;

    explicit LineOutput(int fd, size_t queueBytes = kQueueBytes);
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // Adds the newline.
    void write(const std::string& line);
    // As write(), for the few lines of a program's own (its start and stop,
    // why it ended): queued past the bound, never dropped.
    void writeKept(const std::string& line);
    // Writes what the queue holds as far as the output takes it now.
    void flush();
    // As flush(), waiting up to `bound` for the output to take it all;
    // whether nothing is left.
    bool drain(std::chrono::milliseconds bound);
    // At exit, for lines that a reader who comes later should still find
    // (the count of those dropped, the last ones): a full pipe is widened
    // to hold what is left, and what fits is written, without waiting.
    void leaveTheRest();

    // Lines dropped and not yet counted on the output.
    size_t uncounted() const;
    // "vantorel-gameserver: N lines dropped here: the output was not read".
    static std::string countLine(size_t dropped);

private:
    // Bytes the output took of `text` now; 0 when it takes none, or it has
    // failed for good (then m_failed is set).
    size_t writeSome(const char* text, size_t size);
    void add(const std::string& line, bool kept);
    void flushLocked();
    void queueCountLocked();

    const int m_fd;
    const size_t m_queueBytes;
    bool m_socket = false;
    bool m_waitsForRoom = false;  // a blocking descriptor: only written when it has room
    bool m_pipe = false;
    mutable std::mutex m_mutex;  // guards what follows
    std::deque<std::string> m_queue;  // each with its newline
    size_t m_queued = 0;  // bytes in m_queue
    size_t m_written = 0;  // bytes of the first queued line already taken
    size_t m_dropped = 0;
    bool m_failed = false;  // an error other than a full output: nothing more is written
};
