#include "HttpServerThread.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int kListenBacklog = 1024;

}  // namespace

bool HttpServerThread::start(httplib::Server& server, const std::string& host, int port)
{
    stop();
    m_server = &server;
    // The library listens with a backlog of 5, which also bounds the
    // handshakes under way: a burst beyond it waits a second for its SYN to be
    // sent again or gets a SYN cookie, and a cookie connection whose first
    // segments came while the accept queue was full is reset. The socket is
    // caught as it is made, to listen again with a wider backlog.
    int listening = -1;
    m_server->set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    bool bound = false;
    if (port == 0) {
        m_port = m_server->bind_to_any_port(host);
        bound = m_port >= 0;
    } else {
        bound = m_server->bind_to_port(host, port);
        if (bound)
            m_port = port;
    }
    m_server->set_socket_options(httplib::default_socket_options);
    if (!bound)
        return false;
    // Listening again only changes the backlog; before the loop, which closes
    // the socket when it ends. Without the loop the socket is closed here; the
    // server keeps its number, which only a running loop uses.
    if (::listen(listening, kListenBacklog) != 0) {
        ::close(listening);
        return false;
    }
    m_listenEnded = false;
    // The loop makes its task queue (the workers) before it accepts. Their
    // threads can take seconds to start on a busy machine, which a first
    // client would wait out against its own time-out: start() waits for the
    // queue too, told by a wrapper around the server's factory.
    std::atomic<bool> queueMade{false};
    const auto makeQueue = m_server->new_task_queue;
    m_server->new_task_queue = [&queueMade, makeQueue] {
        httplib::TaskQueue* queue = makeQueue();
        queueMade = true;
        return queue;
    };
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listenEnded = true;
    });
    // A stop() that came before the loop started would be lost.
    while (!(m_server->is_running() && queueMade) && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop has taken its queue (or ended): the server's own factory goes back.
    m_server->new_task_queue = makeQueue;
    return true;
}

void HttpServerThread::stop()
{
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}
