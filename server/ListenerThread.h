#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class ConnectionGuard;
class ConnectionListener;

// Binds a guarded server's address and accepts its connections on a thread
// of its own (a ConnectionListener), handing each to the connection guard.
// The library's own accept loop is not used: it ends for good, unnoticed,
// on the first error it does not know.
class ListenerThread {
public:
    ListenerThread();
    ~ListenerThread();
    ListenerThread(const ListenerThread&) = delete;
    ListenerThread& operator=(const ListenerThread&) = delete;

    // Binds (port 0 picks a free port) and starts accepting; false, with
    // the reason in startError() and nothing left running or bound, when the
    // address cannot be bound or what serving needs (a descriptor, a thread,
    // the descriptors a login takes) cannot be had. The loop's errors go to
    // `log`. The server and its guard must outlive the loop (stop() or this
    // object's end).
    bool start(httplib::Server& server, ConnectionGuard& guard, const std::string& host, int port,
               const std::function<void(const std::string&)>& log);
    const std::string& startError() const { return m_startError; }
    // Stops accepting, then serving (see ConnectionGuard::stopServing).
    void stop();
    int port() const { return m_port; }
    // Why the server stopped listening without a stop; "" while it listens.
    std::string failure() const;

private:
    ConnectionGuard* m_guard = nullptr;
    std::unique_ptr<ConnectionListener> m_listener;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_failure;
    std::string m_startError;
    int m_port = 0;
};
