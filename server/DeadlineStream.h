#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class RequestBodyFraming;
class RequestHead;

// A connection's byte stream in which every wait has an end: reads stop at
// the request's deadline or the server's stop, and each write after a
// timeout or a short grace after the stop. The server reads each request
// itself, its head (readHead) and then its body (readBody), and hands the
// HTTP library what it is to read of that request (handToLibrary): the
// library never reads the connection.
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
    bool hasBuffered() const { return !m_ahead.empty() || hasDecoded(); }

    // Reads the next request's head into `head` until its verdict; false when
    // the stream ends, the deadline passes or the server stops before. Bytes
    // after a complete head are kept for its body and the next request.
    bool readHead(RequestHead& head);

    // Reads the body `framing` follows, appending its content, until the
    // framing has its verdict (see RequestBodyFraming::State); false when the
    // stream ends, the deadline passes or the server stops first.
    bool readBody(RequestBodyFraming& framing, std::string& content);

    // What the library reads of the request now served; past it the library
    // finds the end of the stream.
    void handToLibrary(std::string bytes);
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
    // Waits as waitFor does; a wait that does not end at the stop ends a
    // grace after it instead.
    bool waitReady(short events, Clock::time_point until, bool endAtStop,
                   const std::function<bool()>& giveUp = {}) const;
    // Receives into m_ahead what the socket has by the deadline, ending at
    // the stop; false at the stream's end, the deadline or the stop.
    bool receiveAhead();

    int m_socket;
    std::function<bool()> m_stopping;
    Clock::duration m_writeTimeout;
    Clock::time_point m_readDeadline;
    bool m_writesDropped = false;
    // When a wait first saw the server stopping.
    mutable std::optional<Clock::time_point> m_stopNoticed;
    // Bytes received and not yet taken by a head or a body.
    std::string m_ahead;
    // What the library reads of the request now served.
    std::string m_library;
    size_t m_libraryAt = 0;
};
