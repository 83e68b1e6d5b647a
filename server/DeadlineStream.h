#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>

class RequestBodyFraming;
class RequestHead;

// A connection's byte stream for the HTTP library in which every wait has an
// end: reads stop at the request's deadline and each write after a timeout.
// The server reads each request's head itself (readHead) and the library
// reads it from here; of the rest of the stream the library gets only the
// body that head declares, never a byte past its end. Until a head is
// complete its reads end at the server's stop, and so do waits for the next
// request (waitFor); a request read whole finishes.
class DeadlineStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineStream(int socket, std::function<bool()> stopping, Clock::duration writeTimeout);

    // Reads after this moment fail.
    void setReadDeadline(Clock::time_point deadline) { m_readDeadline = deadline; }
    // Waits until the socket has the wanted events or `until` passes, ending
    // early at a stop or once `giveUp` holds (checked now and then); true
    // when the events came.
    bool waitFor(short events, Clock::time_point until, const std::function<bool()>& giveUp = {}) const;
    // Bytes received and not yet read, or readable without waiting.
    bool hasArrived() const;
    // Bytes already received, readable without the socket.
    bool hasBuffered() const { return m_aheadAt < m_ahead.size() || hasDecoded(); }

    // Reads the next request's head into `head` until its verdict; false when
    // the stream ends, the deadline passes or the server stops before. Then
    // the library reads what head.forReader() gives, and after it, for a
    // complete head, the body that follows it.
    bool readHead(RequestHead& head);
    // The library's reads past the head go through `body`, which they never
    // pass: at its end they find the end of the stream, and once it is broken
    // they fail (null: no body, nothing past the head).
    void followBody(RequestBodyFraming* body) { m_body = body; }
    // Whether reads of the body end at the stop too.
    void setReadsEndAtStop(bool end) { m_readsEndAtStop = end; }
    // Every write from now on fails: the answer is not sent.
    void dropWrites() { m_writesDropped = true; }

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
    // Bytes received and decoded below this stream (TLS records), which the
    // socket no longer shows.
    virtual bool hasDecoded() const { return false; }

private:
    bool waitReady(short events, Clock::time_point until, bool endAtStop,
                   const std::function<bool()>& giveUp = {}) const;
    // Receives what the socket has by the deadline: bytes, 0 at its end, -1.
    ssize_t receive(char* data, size_t size, bool endAtStop);

    int m_socket;
    std::function<bool()> m_stopping;
    Clock::duration m_writeTimeout;
    Clock::time_point m_readDeadline;
    RequestBodyFraming* m_body = nullptr;
    bool m_readsEndAtStop = false;
    bool m_writesDropped = false;
    // Bytes received past what the library has read: the checked head, then
    // whatever came with it.
    std::string m_ahead;
    size_t m_aheadAt = 0;
};
