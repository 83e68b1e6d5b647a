#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>

class RequestBodyFraming;

// A connection's byte stream for the HTTP library in which every wait has an
// end: reads stop at the request's deadline and each write after a timeout.
// A request under way finishes when the server stops; waits for the next
// one (waitFor) end at the stop.
class DeadlineStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineStream(int socket, std::function<bool()> stopping, Clock::duration writeTimeout);

    // Reads after this moment fail.
    void setReadDeadline(Clock::time_point deadline) { m_readDeadline = deadline; }
    // Waits until the socket has the wanted events or `until` passes, checking
    // for a stop in between; true when they came.
    bool waitFor(short events, Clock::time_point until) const { return waitReady(events, until, true); }
    // Every byte read from now on goes through `body` too (null: none).
    void followBody(RequestBodyFraming* body) { m_body = body; }
    // Bytes already received and decoded, readable without waiting.
    virtual bool hasBuffered() const { return false; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* data, size_t size) override;
    ssize_t write(const char* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

protected:
    static constexpr ssize_t kWouldBlock = -2;
    // One attempt on a socket that looked ready: bytes moved, 0 at the end of
    // the stream, -1 on failure or kWouldBlock.
    virtual ssize_t receiveSome(char* data, size_t size);
    virtual ssize_t sendSome(const char* data, size_t size);
private:
    bool waitReady(short events, Clock::time_point until, bool endAtStop) const;

    int m_socket;
    std::function<bool()> m_stopping;
    Clock::duration m_writeTimeout;
    Clock::time_point m_readDeadline;
    RequestBodyFraming* m_body = nullptr;
};
