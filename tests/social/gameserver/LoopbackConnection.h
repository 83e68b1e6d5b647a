#pragma once

#include <chrono>
#include <string>

// A client's TCP connection to a port on 127.0.0.1, closed when this object
// goes, so every way out of a test closes it.
class LoopbackConnection {
public:
    // Connects at once, from the loopback address `from` when given; a
    // non-blocking connection may still be on its way. connected() is false
    // when it cannot be made.
    explicit LoopbackConnection(int port, bool nonBlocking = false, const std::string& from = {});
    ~LoopbackConnection();
    LoopbackConnection(LoopbackConnection&& other) noexcept;
    LoopbackConnection& operator=(LoopbackConnection&& other) noexcept;
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close();

    // Sends every byte; false when they could not all go.
    bool send(const std::string& bytes) const;
    // True when the server sends something or ends the connection within `limit`.
    bool speaksOrCloses(std::chrono::milliseconds limit) const;
    // True when the server ends the connection without a byte within `limit`.
    bool closedUnanswered(std::chrono::milliseconds limit) const;
    // What the server sends until it ends the connection; `closed` is false
    // when it went quiet for `limit` instead. `reset`, when given, tells
    // whether the end was a reset rather than the server's orderly close.
    std::string readUntilClosed(std::chrono::milliseconds limit, bool& closed, bool* reset = nullptr) const;
    // What the server has sent once its first bytes came within `limit`; ""
    // when none came or it closed.
    std::string readSome(std::chrono::milliseconds limit) const;

private:
    int m_fd = -1;
};
