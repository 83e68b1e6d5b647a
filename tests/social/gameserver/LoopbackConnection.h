#pragma once

#include <chrono>
#include <string>

// A client's TCP connection to a port on 127.0.0.1, closed when this object
// goes, so every way out of a test closes it.
class LoopbackConnection {
public:
    // Connects at once; a non-blocking connection may still be on its way.
    // connected() is false when it cannot be made.
    explicit LoopbackConnection(int port, bool nonBlocking = false);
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
    // when it went quiet for `limit` instead.
    std::string readUntilClosed(std::chrono::milliseconds limit, bool& closed) const;

private:
    int m_fd = -1;
};
