#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// One line per answered request, handed to a sink: client address, method,
// path, the verb ("ac"), status, body size and time taken. Parameter values
// other than a well-formed verb never appear: queries carry tokens.
class AccessLog {
public:
    using Sink = std::function<void(const std::string&)>;

    explicit AccessLog(Sink sink) : m_sink(std::move(sink)) {}

    // Hooks the log into a server before it starts.
    void attach(httplib::Server& server);

    static std::string line(const httplib::Request& request, const httplib::Response& response,
                            std::chrono::microseconds elapsed);

private:
    Sink m_sink;
    std::mutex m_mutex;  // one line at a time
};
