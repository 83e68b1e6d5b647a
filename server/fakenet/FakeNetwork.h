#pragma once

#include "FakeNetworkState.h"
#include "HttpServerThread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// What a route does instead of its normal answer, for tests.
struct FakeRouteFault {
    int delayMs = 0;              // wait before answering (capped at 60 s)
    bool hold = false;            // wait for releaseHeld() (or stop()) before answering
    int status = 0;               // answer with this status; 0 keeps the route's own
    bool emptyBody = false;       // answer without a body
    std::string body;             // answer with this body instead (when not empty)
    bool dropConnection = false;  // announce a body and close the connection instead
    int times = -1;               // answers affected; -1 for every one
};

// One request as the fake network received it.
struct FakeRequest {
    std::string method;
    std::string path;
    std::string target;  // path and query as sent
    std::multimap<std::string, std::string> params;  // query and form fields
    std::string body;
};

// The two microblog networks on one loopback HTTP server: OAuth pages and
// tokens, token info, profiles, bilateral friend ids, avatars, picture
// uploads, follows and @-suggestions of the first network, and the login
// page, uploads, follows and name suggestions of the second. Routes are listed
// in routes(); FakeNetworkControl's routes set faults from outside the process.
class FakeNetwork {
public:
    // Lifetime of the tokens it hands out.
    static constexpr int64_t kTokenLifeSeconds = 157679999;

    explicit FakeNetwork(FakeNetworkState::Clock clock = {});
    ~FakeNetwork();
    FakeNetwork(const FakeNetwork&) = delete;
    FakeNetwork& operator=(const FakeNetwork&) = delete;

    // Serves the files of a folder read-only under /content/ (the game's
    // "contentServer" is then baseUrl() + "/content"); before start. False
    // when the folder does not exist.
    bool serveContent(const std::string& folder);
    static constexpr const char* kContentPath = "/content";

    // Binds and serves on a background thread; port 0 picks a free port.
    bool start(const std::string& host, int port);
    void stop();
    int port() const;
    // "http://host:port" of the listening address, no trailing slash.
    std::string baseUrl() const;

    FakeNetworkState& state() { return m_state; }

    // The fault for a route path (e.g. "/oauth2/get_token_info"); a fault
    // with no effect removes it.
    void setFault(const std::string& path, const FakeRouteFault& fault);
    // A delay for every route, on top of route faults.
    void setDelayForAll(int delayMs);
    void clearFaults();
    // Answers held by a fault, waiting to be released.
    int heldAnswers() const;
    // Lets every answer held so far go.
    void releaseHeld();
    // The faults hold no further answers; their other effects stay.
    void stopHolding();

    std::vector<FakeRequest> requests() const;
    // Requests of one path.
    std::vector<FakeRequest> requestsTo(const std::string& path) const;
    void clearRequests();

    // Called once per request with a line that names method, path, status and
    // time, never parameter values.
    void setAccessLog(std::function<void(const std::string&)> log);

    static const std::vector<std::string>& routes();

private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    void route(const char* method, const std::string& path, Handler handler);
    void serve(const std::string& path, const Handler& handler, const httplib::Request& request,
               httplib::Response& response);
    FakeRouteFault takeFault(const std::string& path);
    void waitForRelease();
    void record(const httplib::Request& request);

    void addFirstNetworkRoutes();
    void addSecondNetworkRoutes();
    // The token's user for the first network's API, or an error answer.
    bool firstNetworkUser(const httplib::Request& request, httplib::Response& response,
                          std::string& uid);
    bool secondNetworkUser(const httplib::Request& request, httplib::Response& response,
                           std::string& uid);

    FakeNetworkState m_state;
    std::unique_ptr<httplib::Server> m_http;
    std::string m_host = "127.0.0.1";

    mutable std::mutex m_mutex;  // guards what follows
    std::map<std::string, FakeRouteFault> m_faults;
    int m_delayForAll = 0;
    int m_held = 0;
    uint64_t m_releases = 0;  // releaseHeld() calls
    bool m_stopping = false;
    std::condition_variable m_released;
    std::vector<FakeRequest> m_requests;
    std::function<void(const std::string&)> m_accessLog;
    HttpServerThread m_thread;  // last: stopped before the members it serves go
};
