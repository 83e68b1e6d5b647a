#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 with a free port, one thread per
// connection, answering every request through a handler that may also delay,
// stall or drop the connection.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target; // path and query
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The first value of a header, case-insensitive name; "" when absent.
        std::string header(const std::string& name) const;
    };
    struct Reply {
        enum class Action { Respond, Stall, Drop };
        Action action = Action::Respond;
        int status = 200;
        std::string body;
        int delayMs = 0; // before the reply is written
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer(); // stops

    bool isListening() const { return m_listenFd >= 0; }
    int port() const { return m_port; }
    std::string url(const std::string& target) const;
    // Every request parsed so far, in arrival order.
    std::vector<Request> requests() const;
    // False when fewer than `count` requests have arrived within the limit.
    bool waitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Unblocks stalled connections and joins every thread.
    void stop();

private:
    void acceptLoop();
    void serve(int fd);
    bool waitUnlessStopped(int delayMs); // false when stopped

    Handler m_handler;
    int m_listenFd = -1;
    int m_port = 0;
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::condition_variable m_arrived;
    bool m_stopping = false;
    std::vector<std::thread> m_connections;
    std::vector<int> m_openFds;
    std::vector<Request> m_requests;
};
