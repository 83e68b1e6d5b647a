#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <strings.h>

namespace {

bool sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Bytes up to the blank line are parsed as request line and headers, then exactly Content-Length
// body bytes are kept; anything beyond them is discarded.
bool readRequest(int fd, LoopbackHttpServer::Request& request)
{
    std::string buffer;
    char chunk[4096];
    size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    std::string head = buffer.substr(0, headerEnd);
    std::string rest = buffer.substr(headerEnd + 4);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    size_t firstSpace = requestLine.find(' ');
    size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    // A request line without two spaces is rejected; the version after the second space is
    // ignored.
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (position < head.size()) {
        size_t end = head.find("\r\n", position);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(position, end - position);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            // Only spaces after the colon are skipped; lines without a colon are ignored.
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers.emplace_back(line.substr(0, colon),
                                         valueStart == std::string::npos ? "" : line.substr(valueStart));
        }
        position = end + 2;
    }
    // "Content-Length: 7" gives 7; an absent or non-numeric value gives 0, so no body is read.
    size_t length = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
    while (rest.size() < length) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        rest.append(chunk, static_cast<size_t>(n));
    }
    request.body = rest.substr(0, length);
    return true;
}

} // namespace

// Returns the first header whose name matches ignoring case; an absent header and an empty one
// both give "".
std::string LoopbackHttpServer::Request::header(const std::string& name) const
{
    for (const auto& entry : headers) {
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0)
            return entry.second;
    }
    return "";
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    // On any failure the socket is closed and no accept thread starts.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

std::string LoopbackHttpServer::url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + target;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool LoopbackHttpServer::waitForRequests(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
}

void LoopbackHttpServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first call proceeds, so the destructor after an explicit stop does nothing.
        if (m_stopping)
            return;
        m_stopping = true;
        // Shutting connections down wakes any recv blocked on them.
        for (int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_stopped.notify_all();
    // Shutting the listening socket makes the blocked accept4 return, so acceptLoop sees
    // m_stopping.
    if (m_listenFd >= 0)
        ::shutdown(m_listenFd, SHUT_RDWR);
    // Joined before the connection list is taken, so no thread can be added after the swap.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
    }
    for (std::thread& connection : connections)
        connection.join();
}

void LoopbackHttpServer::acceptLoop()
{
    for (;;) {
        // accept4 blocks without the lock; the stop check runs under it, so a socket accepted
        // during stop is closed unserved.
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd < 0)
            continue;
        // Registered under the lock so stop() can shut it down.
        m_openFds.push_back(fd);
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

bool LoopbackHttpServer::waitUnlessStopped(int delayMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    // A negative delay waits until stop, otherwise at most delayMs, where 0 returns at once; true
    // means still running.
    if (delayMs < 0)
        m_stopped.wait(lock, [this] { return m_stopping; });
    else
        m_stopped.wait_until(lock, deadline, [this] { return m_stopping; });
    return !m_stopping;
}

void LoopbackHttpServer::serve(int fd)
{
    Request request;
    if (readRequest(fd, request)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
        m_arrived.notify_all();
        // The handler runs without the lock, so it may block without holding up other connections.
        Reply reply = m_handler(request);
        // Stall holds the connection open unanswered until stop; an action other than Stall or
        // Respond closes it unanswered.
        if (reply.action == Reply::Action::Stall) {
            waitUnlessStopped(-1);
        } else if (reply.action == Reply::Action::Respond && waitUnlessStopped(reply.delayMs)) {
            // A stop during the delay skips the answer; Connection: close with an exact
            // Content-Length marks where the body ends.
            sendAll(fd, "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\nContent-Length: " +
                            std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removed from m_openFds before close under the lock, so stop() never shuts down a descriptor
    // number the kernel may have reused; a failed read also ends here, unrecorded.
    m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    ::close(fd);
}
