#include "ListenerThread.h"

#include "ConnectionGuard.h"
#include "ConnectionListener.h"
#include "DescriptorsLeft.h"
#include "StartedThread.h"

#include <httplib.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace {

// What serving a login takes beside the server's own descriptors: its
// connection, and the connection that checks its token.
constexpr size_t kDescriptorsToServe = 2;

// Why binding failed, read as soon as it did.
std::string bindFailure(int error)
{
    if (error == EADDRINUSE)
        return "the address is already in use";
    return error != 0 ? std::strerror(error) : "the address cannot be bound";
}

}  // namespace

ListenerThread::ListenerThread() = default;

ListenerThread::~ListenerThread()
{
    stop();
}

bool ListenerThread::start(httplib::Server& server, ConnectionGuard& guard, const std::string& host, int port,
                           const std::function<void(const std::string&)>& log)
{
    stop();
    m_startError.clear();
    errno = 0;
    if (port == 0) {
        m_port = server.bind_to_any_port(host);
        if (m_port < 0) {
            m_startError = bindFailure(errno);
            return false;
        }
    } else {
        if (!server.bind_to_port(host, port)) {
            m_startError = bindFailure(errno);
            return false;
        }
        m_port = port;
    }
    // Before the loop runs: it closes the socket when it ends.
    guard.widenBacklog();
    m_guard = &guard;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure.clear();
    }
    ConnectionListener::Connections connections;
    connections.hasRoom = [&guard] { return guard.hasRoom(); };
    connections.take = [&guard](int socket) { guard.accept(socket); };
    connections.makeWay = [&guard] { guard.makeWay(); };
    try {
        m_listener = std::make_unique<ConnectionListener>(
            guard.listeningSocket(), std::move(connections),
            [log](const std::string& line) { log("gameserver: " + line); });
        guard.startServing([listener = m_listener.get()] { listener->wake(); });
        // A start that could accept no client must not say it listens.
        requireDescriptorsLeft(guard.listeningSocket(), kDescriptorsToServe, "a connection and its token check");
        m_thread = startThread("the listener's thread", [this] {
            const std::string failure = m_listener->run();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = failure;
        });
    } catch (const std::exception& failure) {
        // Whatever started ends, and the address is given back.
        guard.stopServing();
        if (m_listener)
            m_listener.reset();
        else
            ::close(guard.listeningSocket());
        m_guard = nullptr;
        m_startError = failure.what();
        return false;
    }
    return true;
}

void ListenerThread::stop()
{
    if (!m_thread.joinable())
        return;
    m_listener->stop();
    m_thread.join();
    // Workers wake the listener as connections end: it goes after them.
    m_guard->stopServing();
    m_listener.reset();
}

std::string ListenerThread::failure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}
