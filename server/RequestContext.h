#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

class DeadlineStream;

// The request a worker thread serves, from its head to its answer: what the
// connection guard read of it, what became of it, and whether its connection
// goes on. The guard's hooks, the routes and the access log read it through
// current(); one exists per request, while it is served.
class RequestContext {
public:
    using Clock = std::chrono::steady_clock;

    // How far the guard could read the request.
    enum class Reading {
        Whole,        // head and body, handed to the library as they are
        BodyTooLong,  // the head; its body is longer than the server reads
        Refused,      // the server answers it with a refusal before routing
    };

    struct Read {
        Reading reading = Reading::Refused;
        int refusalStatus = 400;  // of a refused request
        std::string client;       // the address the request comes for
        // The method and target as the guard read them, for the line of a
        // refused request, which the library never sees.
        std::string method;
        std::string target;
        Clock::time_point started;  // its first byte came
        size_t bodySize = 0;
        size_t requestsLeft = 0;     // on the connection after this one
        bool clientCloses = true;    // the client ends the connection after it
        bool clientRefused = false;  // the forwarded client's places are taken: dropped unrouted
    };

    // Becomes the current request of this thread until it goes; `stopping`
    // tells whether the server stops.
    RequestContext(DeadlineStream& stream, Read read, const std::function<bool()>& stopping);
    ~RequestContext();
    RequestContext(const RequestContext&) = delete;
    RequestContext& operator=(const RequestContext&) = delete;

    // The request served on this thread; null when none is.
    static RequestContext* current();

    const std::string& client() const { return m_read.client; }
    const std::string& method() const { return m_read.method; }
    const std::string& target() const { return m_read.target; }
    Clock::time_point started() const { return m_read.started; }
    size_t bodySize() const { return m_read.bodySize; }
    size_t requestsLeft() const { return m_read.requestsLeft; }
    bool bodyTooLong() const { return m_read.reading == Reading::BodyTooLong; }
    bool refused() const { return m_read.reading == Reading::Refused; }
    int refusalStatus() const { return m_read.refusalStatus; }
    // The library took the head it was handed: it routes the request.
    void takenByLibrary() { m_taken = true; }
    // Head and body were read whole and routed: a route may act on them.
    bool readWhole() const { return m_taken && m_read.reading == Reading::Whole; }

    bool clientRefused() const { return m_read.clientRefused; }
    // The request gets no answer: the connection ends without one.
    void drop();
    bool dropped() const { return m_dropped; }

    // Decides, as the answer is written, whether the connection serves
    // another request after it.
    void decideWhetherConnectionGoesOn();
    bool connectionGoesOn() const { return m_goesOn; }

private:
    DeadlineStream& m_stream;
    Read m_read;
    const std::function<bool()>& m_stopping;
    bool m_taken = false;
    bool m_dropped = false;
    bool m_goesOn = false;
};
