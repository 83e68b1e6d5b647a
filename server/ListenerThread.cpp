#include "ListenerThread.h"

#include "ConnectionGuard.h"
#include "ConnectionListener.h"

#include <httplib.h>

#include <iostream>

ListenerThread::ListenerThread() = default;

ListenerThread::~ListenerThread()
{
    stop();
}

bool ListenerThread::start(httplib::Server& server, ConnectionGuard& guard, const std::string& host, int port)
{
    stop();
    if (port == 0) {
        m_port = server.bind_to_any_port(host);
        if (m_port < 0)
            return false;
    } else {
        if (!server.bind_to_port(host, port))
            return false;
        m_port = port;
    }
    // Before the loop runs: it closes the socket when it ends.
    guard.widenBacklog();
    m_guard = &guard;
    ConnectionListener::Connections connections;
    connections.hasRoom = [&guard] { return guard.hasRoom(); };
    connections.take = [&guard](int socket) { guard.accept(socket); };
    connections.makeWay = [&guard] { guard.makeWay(); };
    m_listener = std::make_unique<ConnectionListener>(
        guard.listeningSocket(), std::move(connections),
        [](const std::string& line) { std::cerr << "gameserver: " << line << std::endl; });
    guard.startServing([listener = m_listener.get()] { listener->wake(); });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure.clear();
    }
    m_thread = std::thread([this] {
        const std::string failure = m_listener->run();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = failure;
    });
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
