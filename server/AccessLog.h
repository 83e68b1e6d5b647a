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
// path with its query in order, status, request and answer body sizes, and the
// time taken. Token values are shown as "*" under any spelling of the name
// that the server reads as a token, and any other value that is not short
// plain text as "?", so a line never carries a secret.
class AccessLog {
public:
    using Sink = std::function<void(const std::string&)>;

    explicit AccessLog(Sink sink) : m_sink(std::move(sink)) {}

    // Hooks the log into a server before it starts.
    void attach(httplib::Server& server);

    // A route that reads the body itself tells its size here (same thread).
    static void noteBodySize(size_t size);

    static std::string line(const httplib::Request& request, const httplib::Response& response,
                            std::chrono::microseconds elapsed);

private:
    Sink m_sink;
    std::mutex m_mutex;  // one line at a time
};
