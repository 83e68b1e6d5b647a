#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CookieStore;

// One request of a client: a GET, a form POST or a multipart POST.
struct HttpRequest {
    enum Method { kGet, kPost };

    Method method = kGet;
    std::string url;
    // Form fields, sent in this order.
    std::vector<std::pair<std::string, std::string>> fields;
    // Multipart file fields: field name and file path.
    std::vector<std::pair<std::string, std::string>> files;
    bool multipart = false;
    // Further attempts after a time-out.
    int timeoutRetries = 0;
    long timeoutMs = 20000;
};

// What came back. Redirects are not followed: a 3xx answer carries its
// Location.
struct HttpAnswer {
    // A whole HTTP answer arrived (any status); false on a transport failure.
    bool finished = false;
    bool timedOut = false;
    int status = 0;
    std::string body;
    std::string location;
    std::string error;
    int attempts = 0;
};

// Runs requests on worker threads of its own (at most kMaxConcurrent at
// once; one failing does not stop the others) and hands each answer to its
// callback on the main thread through the platform queue. Only http and
// https; bodies above kMaxBody fail. Destroying the queue aborts what runs
// and drops the answers not yet delivered.
class HttpRequestQueue {
public:
    using Done = std::function<void(const HttpAnswer&)>;

    static constexpr int kMaxConcurrent = 15;
    static constexpr size_t kMaxBody = 4 * 1024 * 1024;

    // Null cookies: the shared store.
    explicit HttpRequestQueue(CookieStore* cookies = nullptr);
    ~HttpRequestQueue();
    HttpRequestQueue(const HttpRequestQueue&) = delete;
    HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

    void send(const HttpRequest& request, Done done);
    // Requests queued or running.
    int pending() const;

    // The form body of the fields ("a=1&b=2", values escaped).
    static std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    struct Job {
        HttpRequest request;
        Done done;
    };

    void work();
    HttpAnswer perform(const HttpRequest& request);
    HttpAnswer attempt(const HttpRequest& request);

    CookieStore* m_cookies;
    std::shared_ptr<char> m_alive;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    int m_running = 0;
    std::atomic<bool> m_stop{false};
};
