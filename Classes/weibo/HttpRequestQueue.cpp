/*
 * Runs HTTP requests through libcurl on a pool of worker threads that grows on demand and shares
 * one mutex-guarded job deque. send queues a job and starts a thread only when no worker is idle
 * and fewer than kMaxConcurrent exist. Each worker takes jobs in order, runs perform (attempt plus
 * time-out retries) with the lock released, and posts the answer to the platform queue. m_alive
 * works as a liveness token: posted callbacks keep a weak copy and skip the callback once the
 * queue is gone. m_stop, set by the destructor, ends waiting workers and aborts running transfers
 * through the progress callback.
 */
#include "weibo/HttpRequestQueue.h"

#include "weibo/CookieStore.h"
#include "weibo/UrlEscape.h"

#include "platform/PlatformQueue.h"

#include <curl/curl.h>

#include <cctype>

namespace {

// Per-attempt state filled by the libcurl callbacks; stop points at the queue's m_stop so a
// running transfer can be cancelled.
struct Transfer {
    std::string body;
    std::string location;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than given makes libcurl abort with a write error; tooLarge lets
    // attempt report the real reason. Example: with 4 MiB already held, one more byte fails.
    if (transfer->body.size() + bytes > HttpRequestQueue::kMaxBody) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const std::string line(data, bytes);
    static const std::string kName = "location:";
    // Header lines arrive one per call, line ending included; only a "Location:" line with some
    // text after the name is kept, matched in any case, and a later one overwrites an earlier one.
    if (line.size() > kName.size()) {
        bool match = true;
        for (size_t i = 0; i < kName.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
        if (match) {
            size_t begin = kName.size();
            size_t end = line.size();
            while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
                ++begin;
            while (end > begin && (line[end - 1] == '\r' || line[end - 1] == '\n' || line[end - 1] == ' '))
                --end;
            transfer->location = line.substr(begin, end - begin);
        }
    }
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    // Returning non-zero makes libcurl abort the transfer; this is how the destructor stops a
    // request already running.
    return transfer->stop && *transfer->stop ? 1 : 0;
}

bool isWebAddress(const std::string& url)
{
    auto startsWith = [&url](const char* prefix) {
        const std::string text(prefix);
        if (url.size() < text.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != text[i])
                return false;
        return true;
    };
    // The scheme is compared case-insensitively; any other address fails before libcurl is
    // touched.
    return startsWith("http://") || startsWith("https://");
}

} // namespace

HttpRequestQueue::HttpRequestQueue(CookieStore* cookies)
    : m_cookies(cookies ? cookies : CookieStore::shared()), m_alive(std::make_shared<char>(0))
{
}

HttpRequestQueue::~HttpRequestQueue()
{
    {
        // Queued jobs are dropped under the lock, so their callbacks never run.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    // Joining waits for running transfers, which end early because onProgress sees m_stop.
    for (std::thread& thread : m_threads)
        thread.join();
    // Expires the weak copies held by answers already posted, so those skip their callbacks.
    m_alive.reset();
}

std::string HttpRequestQueue::formBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    // Pairs are joined by '&' in their given order; no fields give an empty body.
    for (const auto& field : fields) {
        if (!body.empty())
            body += '&';
        body += UrlEscape::encode(field.first) + "=" + UrlEscape::encode(field.second);
    }
    return body;
}

void HttpRequestQueue::send(const HttpRequest& request, Done done)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once destruction has begun, requests are dropped and done never runs.
    if (m_stop)
        return;
    m_jobs.push_back(Job{request, std::move(done)});
    // A new thread starts only when no worker is waiting for work; otherwise one waiting worker is
    // woken. With kMaxConcurrent threads busy, jobs wait in m_jobs.
    if (m_idle == 0 && static_cast<int>(m_threads.size()) < kMaxConcurrent)
        m_threads.emplace_back(&HttpRequestQueue::work, this);
    else
        m_wake.notify_one();
}

int HttpRequestQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_jobs.size()) + m_running;
}

void HttpRequestQueue::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // m_idle counts workers inside the wait; send reads it to decide whether to start a
        // thread.
        ++m_idle;
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        --m_idle;
        if (m_stop)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_running;
        // The lock is released during the transfer so send and the other workers can proceed.
        lock.unlock();
        HttpAnswer answer = perform(job.request);
        lock.lock();
        --m_running;
        // A stop during the transfer discards its answer.
        if (m_stop)
            return;
        std::weak_ptr<char> alive = m_alive;
        PlatformQueue::shared()->post(0.0, [alive, done = std::move(job.done), answer = std::move(answer)] {
            if (!alive.expired() && done)
                done(answer);
        });
    }
}

HttpAnswer HttpRequestQueue::perform(const HttpRequest& request)
{
    HttpAnswer answer;
    // At most 1 + timeoutRetries tries, retried only on time-out. Example: timeoutRetries 2, two
    // time-outs then success gives attempts 3. Below 0, no try runs and an empty unfinished answer
    // returns.
    for (int tries = 0; tries <= request.timeoutRetries; ++tries) {
        const int attempts = answer.attempts + 1;
        answer = attempt(request);
        answer.attempts = attempts;
        if (!answer.timedOut)
            break;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            break;
    }
    return answer;
}

HttpAnswer HttpRequestQueue::attempt(const HttpRequest& request)
{
    HttpAnswer answer;
    if (!isWebAddress(request.url)) {
        answer.error = "not an http address";
        return answer;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.error = "no transfer handle";
        return answer;
    }
    Transfer transfer;
    transfer.stop = &m_stop;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 3xx answer keeps its Location for the caller.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for time-outs, which is needed on worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs > 0 ? request.timeoutMs : 20000L);
    // An empty cookie file name turns on libcurl's cookie engine without reading any file.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    if (m_cookies->handle())
        curl_easy_setopt(curl, CURLOPT_SHARE, m_cookies->handle());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // The progress callback is only called with this set to 0, so cancellation depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    std::string body;
    curl_mime* mime = nullptr;
    if (request.method == HttpRequest::kPost) {
        if (request.multipart) {
            mime = curl_mime_init(curl);
            for (const auto& field : request.fields) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, field.first.c_str());
                curl_mime_data(part, field.second.data(), field.second.size());
            }
            for (const auto& file : request.files) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, file.first.c_str());
                // An unreadable file ends the attempt before any network traffic, freeing the form
                // and handle first.
                if (curl_mime_filedata(part, file.second.c_str()) != CURLE_OK) {
                    curl_mime_free(mime);
                    curl_easy_cleanup(curl);
                    answer.error = "picture not readable";
                    return answer;
                }
            }
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        } else {
            // body stays alive until curl_easy_perform returns because libcurl does not copy
            // POSTFIELDS.
            body = formBody(request.fields);
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
    }

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Read even after a failure; it stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (mime)
        curl_mime_free(mime);
    curl_easy_cleanup(curl);

    answer.status = static_cast<int>(status);
    // finished means libcurl completed; any HTTP status, 4xx and 5xx included, counts.
    if (result == CURLE_OK) {
        answer.finished = true;
        answer.body = std::move(transfer.body);
        answer.location = std::move(transfer.location);
    } else {
        answer.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        answer.error = transfer.tooLarge ? "answer too large" : curl_easy_strerror(result);
    }
    return answer;
}
