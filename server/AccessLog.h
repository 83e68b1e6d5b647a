#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// One line per request the server read or answered, handed to a sink: client
// address, method, path with its query in order, status (or "dropped"),
// request and answer body sizes, and the time taken from the request's first
// byte. Only what is known to be plain is written, so a line never carries a
// secret: a method HTTP does not define shows as "?", a path that is not one of the routes as "/*"; in the query,
// names other than those the server knows show as "?", and values as "*"
// unless they belong to a plain parameter (the verb, the uid, the time stamp)
// and have its form.
class AccessLog {
public:
    using Sink = std::function<void(const std::string&)>;

    // `routes`: the paths the server serves.
    AccessLog(Sink sink, std::set<std::string> routes) : m_sink(std::move(sink)), m_routes(std::move(routes)) {}

    // Hooks the log into a server before it starts.
    void attach(httplib::Server& server);

    // The line of a request: its client, body size, timing and whether it
    // was dropped unanswered ("dropped" where the status stands) as the
    // request's context tells, and its method and target as the library read
    // them, or as the server did for a request it refused.
    std::string line(const httplib::Request& request, const httplib::Response& response) const;

private:
    Sink m_sink;
    std::set<std::string> m_routes;
    std::mutex m_mutex;  // one line at a time
};
