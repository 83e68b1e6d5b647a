// HTTP answers come from servers on the network: any bytes a server sends
// must end the request exactly once, without a crash, through the client's
// adapter on the libcurl engine.
#include "extensions/network/CIHttpEngine.h"
#include "extensions/network/KSCurlHttpEngine.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

using namespace kestrel::extension;

namespace {

// Binds port 0 on the loopback address so the system picks a free port, reads the chosen port back
// with getsockname, and aborts on any failure.
int listenOnLoopback(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    port = ntohs(address.sin_port);
    return fd;
}

// Reads the request head, answers with the raw bytes and closes.
void answerOnce(int listenFd, const uint8_t* data, size_t size)
{
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    std::string head;
    char chunk[1024];
    // Reads until the blank line that ends the request headers, or until the client closes or
    // fails. The content is ignored.
    while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        head.append(chunk, static_cast<size_t>(n));
    }
    size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL makes a client that has already closed yield an error instead of a SIGPIPE
        // that would end the process.
        ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    ::close(fd);
}

// Answers redirects back to this server at once, with nothing.
void refuseFollowUps(int listenFd)
{
    pollfd waiting{listenFd, POLLIN, 0};
    // A zero timeout makes poll return at once. Each pending connection, such as a redirect back
    // to this server, is accepted and closed immediately, so it fails rather than waits.
    while (::poll(&waiting, 1, 0) == 1) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        ::close(fd);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The statics create the listening socket and URL once per process, and every input reuses
    // them.
    static int port = 0;
    static int listenFd = listenOnLoopback(port);
    static const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/answer";

    auto* request = new KSHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(KSHttpRequest::kHttpGet);
    std::atomic<int> finished{0};
    // The callback counts completions. It captures the local finished by reference, which stays
    // valid because the adapter is deleted before the function returns.
    auto* adapter = new CIHttpEngine(request, [&finished](CIHttpEngine*) { ++finished; });
    request->release();
    adapter->start(KSCurlHttpEngine::create, 2, 2);
    answerOnce(listenFd, data, size);
    // Keeps clearing follow-up connections until the request ends. An answer that triggers another
    // request to this server then cannot hang the loop.
    while (finished == 0) {
        refuseFollowUps(listenFd);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    delete adapter;
    // More than one completion for a single request aborts.
    if (finished != 1)
        std::abort();
    return 0;
}
