#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// Runs an HTTP server's accept loop on a thread of its own.
class HttpServerThread {
public:
    HttpServerThread() = default;
    ~HttpServerThread() { stop(); }
    HttpServerThread(const HttpServerThread&) = delete;
    HttpServerThread& operator=(const HttpServerThread&) = delete;

    // Binds (port 0 picks a free port) with the library's socket options and
    // a backlog of 1024, and returns once the loop runs with its task queue
    // made; false, with nothing left bound or running, when the address
    // cannot be bound or listened on.
    // The server must outlive the loop (stop() or this object's end).
    bool start(httplib::Server& server, const std::string& host, int port);
    void stop();
    int port() const { return m_port; }

private:
    httplib::Server* m_server = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded{false};
    int m_port = 0;
};
