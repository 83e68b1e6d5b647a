/*
 * Runs HTTP transfers with libcurl on one worker thread per engine. startRequest queues a Transfer
 * under the worker mutex and wakes the thread. The thread handles one at a time: it reports the
 * start, so options can still be set, then takes a snapshot of the options, performs the transfer
 * and reports its end. Every callback runs under a recursive callback mutex, so replacing or
 * clearing callbacks waits for a running one. The Worker is shared with the thread, so a detached
 * thread keeps it alive after the engine is gone.
 */
#include "extensions/network/KSCurlHttpEngine.h"

#include "platform/KSLog.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace kestrel {
namespace extension {

namespace {

// Connect time-out in seconds; setOption can replace it per request.
constexpr long kDefaultConnectTimeout = 30;
// Read time-out in seconds: the longest time with no byte received.
constexpr long kDefaultReadTimeout = 60;
// startRequest refuses once this many wait in the queue; the transfer being performed is not
// counted.
constexpr size_t kMaxQueuedRequests = 64;
// Redirects beyond this count fail the transfer.
constexpr long kMaxRedirects = 5;

std::atomic<uint32_t> s_lastRequestId{0};

// Ids are process-wide and increasing; a wrap to 0 takes the next value, so an id is never 0.
uint32_t nextRequestId()
{
    uint32_t id;
    do {
        id = ++s_lastRequestId;
    } while (id == 0);
    return id;
}

bool initCurlOnce()
{
    static std::once_flag once;
    static bool ready = false;
    // The result is computed once and cached, so a failed global init makes every later call
    // return false without retrying.
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

bool isHttps(const std::string& url)
{
    static const char kScheme[] = "https://";
    // sizeof kScheme - 1 is the 8 scheme characters without the terminator.
    if (url.size() < sizeof kScheme - 1)
        return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i])
            return false;
    return true;
}

// One queued request: its id, URL, method and copied body, plus the options setOption may change
// before it is sent.
struct Transfer {
    uint32_t id = 0;
    std::string url;
    std::vector<char> body;
    int method = kKSHttpMethodGet;
    long connectTimeout = kDefaultConnectTimeout;
    long readTimeout = kDefaultReadTimeout;
    std::vector<std::string> headers;
    std::string caFile;
    // Set by cancelRequest while the request is still queued; run then skips it.
    bool cancelled = false;
};

// Frees the list on every exit from perform.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool append(const std::string& line)
    {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        // On failure curl keeps the old list, so it is not lost and is still freed.
        if (!grown)
            return false;
        list = grown;
        return true;
    }
};

} // namespace

struct KSCurlHttpEngine::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Transfer> queue;
    // Points at a local in run and is guarded by mutex; setOption and cancelRequest use it to
    // reach the request being performed.
    Transfer* current = nullptr; // the transfer between its pop and its end
    // False until init has started the thread and again after shutdown; startRequest refuses while
    // false.
    bool accepting = false;
    std::atomic<bool> stopping{false};
    // The current transfer was cancelled: its progress callback aborts it.
    std::atomic<bool> abortCurrent{false};

    // Held while a callback runs, so unregistering waits for it.
    std::recursive_mutex callbackMutex;
    // Read and replaced only under callbackMutex.
    KSHttpTransferCallbacks callbacks;

    void run();
    void perform(Transfer& transfer, bool& failed, long& status);
    // False: the request is not to be sent.
    bool reportStarted(uint32_t id);
    void reportEnd(uint32_t id, bool failed, long status);
    size_t deliver(bool body, uint32_t id, const char* data, size_t size, size_t count);
};

// Loops until stopping and the queue is empty. Once stopping, queued transfers are still popped,
// but each is skipped and reported as failed with status 0.
void KSCurlHttpEngine::Worker::run()
{
    for (;;) {
        Transfer transfer;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Reached only when stopping.
            if (queue.empty())
                return;
            transfer = std::move(queue.front());
            queue.pop_front();
            current = &transfer;
            // Set under the lock, so a cancel of this id arrives either before (as the flag) or
            // after (as abortCurrent).
            abortCurrent = transfer.cancelled;
        }
        // Stays failed with status 0 when the transfer is skipped.
        bool failed = true;
        long status = 0;
        // abortCurrent is checked again after the start callback, since a cancel may arrive while
        // it runs; a false start result also skips sending.
        if (!stopping && !abortCurrent && reportStarted(transfer.id) && !abortCurrent)
            perform(transfer, failed, status);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Cleared before the end report, so setOption and cancelRequest stop finding this id
            // before the local goes away.
            current = nullptr;
        }
        // Skipped and cancelled transfers get an end report too.
        reportEnd(transfer.id, failed, status);
    }
}

// Performs one transfer synchronously and sets failed and status. An easy handle that cannot be
// made leaves failed as it was.
void KSCurlHttpEngine::Worker::perform(Transfer& transfer, bool& failed, long& status)
{
    // Only fields setOption can change are copied under the lock; the URL, body and method are
    // never changed after queuing.
    Transfer snapshot;
    {
        // Options may have been changed by the start callback.
        std::lock_guard<std::mutex> lock(mutex);
        snapshot.connectTimeout = transfer.connectTimeout;
        snapshot.readTimeout = transfer.readTimeout;
        snapshot.headers = transfer.headers;
        snapshot.caFile = transfer.caFile;
    }
    CURL* easy = curl_easy_init();
    if (!easy)
        return;
    HeaderList headers;
    bool headersOk = true;
    // After the first failed append, later appends are skipped and the transfer below is not
    // performed.
    for (const std::string& line : snapshot.headers)
        headersOk = headersOk && headers.append(line);
    // Bodies are sent at once, without waiting for "100 Continue".
    headersOk = headersOk && headers.append("Expect:");

    // Both curl callbacks share one function; the sink says whether bytes are body or header.
    struct Sink {
        Worker* worker;
        uint32_t id;
        bool body;
    } bodySink{this, transfer.id, true}, headerSink{this, transfer.id, false};
    // The unary plus turns the capture-less lambda into the plain function pointer curl expects.
    auto onBytes = +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* sink = static_cast<Sink*>(user);
        return sink->worker->deliver(sink->body, sink->id, data, size, count);
    };
    // A nonzero return makes curl abort the transfer, which is how shutdown and cancelRequest stop
    // a running request.
    auto onProgress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        const Worker* worker = static_cast<Worker*>(user);
        return worker->stopping || worker->abortCurrent ? 1 : 0;
    };

    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    // Keeps curl from using signals, which a worker thread cannot rely on.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only http and https URLs are accepted.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves https: a plain answer could be anybody's.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(transfer.url) ? "https" : "http,https");
    // Redirects are followed, at most kMaxRedirects of them.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Peer and host name are always verified.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!snapshot.caFile.empty()) {
        // In place of the system's certificates: the built-in folder goes too.
        curl_easy_setopt(easy, CURLOPT_CAINFO, snapshot.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    // Time-out values are taken from the snapshot.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, snapshot.connectTimeout);
    // Read time-out: fail when not a single byte arrives for that long.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Example: with the default 60, a transfer fails if less than 1 byte per second arrives over
    // 60 seconds.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, snapshot.readTimeout);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodySink);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onBytes);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &headerSink);
    // Needed for the progress callback to be called at all.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
    // Any method other than POST is sent as curl's default GET.
    if (transfer.method == kKSHttpMethodPost) {
        static const char kEmpty[] = "";
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size is set before the data, so curl does not measure the body as a C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
        // An empty vector may have no data pointer, so a static empty string stands in; the body
        // lives in run's local until perform returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.empty() ? kEmpty : transfer.body.data());
    }

    // A failed header list counts as out of memory.
    CURLcode result = headersOk ? curl_easy_perform(easy) : CURLE_OUT_OF_MEMORY;
    // Status is 0 when no response arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    // An abort by the progress callback counts as a failure too.
    failed = result != CURLE_OK;
    // The URL may carry tokens: it is never logged.
    if (failed && !stopping && !abortCurrent)
        KSLog("HTTP request %u failed: %s", transfer.id, curl_easy_strerror(result));
}

// The recursive mutex lets the callback call registerCallbacks or unregisterCallbacks on this
// thread without deadlock.
bool KSCurlHttpEngine::Worker::reportStarted(uint32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(callbackMutex);
    // A copy, so a callback may unregister (and so destroy) the original.
    auto callback = callbacks.onStarted;
    // With no callback registered the request is sent.
    return !callback || callback(id);
}

void KSCurlHttpEngine::Worker::reportEnd(uint32_t id, bool failed, long status)
{
    std::lock_guard<std::recursive_mutex> guard(callbackMutex);
    // Copied for the same reason as in reportStarted.
    auto callback = callbacks.onWillRelease;
    if (callback)
        callback(id, failed ? 1 : 0, static_cast<int>(status));
}

size_t KSCurlHttpEngine::Worker::deliver(bool body, uint32_t id, const char* data, size_t size, size_t count)
{
    std::lock_guard<std::recursive_mutex> guard(callbackMutex);
    auto callback = body ? callbacks.onWrite : callbacks.onHeader;
    // With no callback, curl is told every byte was taken, so the transfer continues.
    return callback ? callback(id, data, size, count) : size * count;
}

// Only made through this factory, as a shared pointer.
std::shared_ptr<KSHttpTransferEngine> KSCurlHttpEngine::create()
{
    return std::shared_ptr<KSHttpTransferEngine>(new KSCurlHttpEngine());
}

KSCurlHttpEngine::KSCurlHttpEngine() : m_worker(std::make_shared<Worker>()) {}

KSCurlHttpEngine::~KSCurlHttpEngine()
{
    shutdown();
}

// Starts the worker thread once. A second init, an init after shutdown, or a failed curl global
// init returns false.
bool KSCurlHttpEngine::init()
{
    if (m_thread.joinable() || m_worker->stopping || !initCurlOnce())
        return false;
    std::shared_ptr<Worker> worker = m_worker;
    // The thread holds its own reference to the worker.
    m_thread = std::thread([worker] { worker->run(); });
    // Requests are accepted only after the thread exists.
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    m_worker->accepting = true;
    return true;
}

// Replaces all callbacks at once; waits while a callback is running on the worker.
void KSCurlHttpEngine::registerCallbacks(const KSHttpTransferCallbacks& callbacks)
{
    // Same lock as the callbacks, so no callback still runs once this returns.
    std::lock_guard<std::recursive_mutex> guard(m_worker->callbackMutex);
    m_worker->callbacks = callbacks;
}

void KSCurlHttpEngine::unregisterCallbacks()
{
    std::lock_guard<std::recursive_mutex> guard(m_worker->callbackMutex);
    m_worker->callbacks = KSHttpTransferCallbacks();
}

// Queues a request and returns its id through requestId. A null or empty URL gives
// kKSHttpStartNoUrl; an unstarted, stopping or full engine gives kKSHttpStartRefused.
int KSCurlHttpEngine::startRequest(uint32_t& requestId, const char* url, const char* body, size_t bodyLength,
                                   int method)
{
    if (!url || !*url)
        return kKSHttpStartNoUrl;
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    if (!m_worker->accepting || m_worker->stopping || m_worker->queue.size() >= kMaxQueuedRequests)
        return kKSHttpStartRefused;
    Transfer transfer;
    transfer.id = nextRequestId();
    transfer.url = url;
    // The body is copied, so the caller's buffer need not outlive the call.
    if (body && bodyLength > 0)
        transfer.body.assign(body, body + bodyLength);
    transfer.method = method;
    // The id is known to the caller before the worker can start the request.
    requestId = transfer.id;
    m_worker->queue.push_back(std::move(transfer));
    // Wakes the worker if it is waiting on an empty queue.
    m_worker->wake.notify_one();
    return kKSHttpStartOk;
}

// Changes options of a queued request or of the current one. It returns false for an unknown id,
// an unknown kind, a missing text or a non-positive time-out.
bool KSCurlHttpEngine::setOption(uint32_t requestId, int kind, const char* text, long value)
{
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    Transfer* transfer = nullptr;
    // Setting options on the current request takes effect only before perform takes its snapshot.
    if (m_worker->current && m_worker->current->id == requestId)
        transfer = m_worker->current;
    // Ids are unique, so at most one queued entry matches.
    for (Transfer& queued : m_worker->queue) {
        if (queued.id == requestId)
            transfer = &queued;
    }
    if (!transfer)
        return false;
    switch (kind) {
    case kKSHttpOptionConnectTimeout:
        if (value <= 0) // 0 would mean no time-out at all
            return false;
        transfer->connectTimeout = value;
        return true;
    case kKSHttpOptionReadTimeout:
        if (value <= 0) // 0 would mean no time-out at all
            return false;
        transfer->readTimeout = value;
        return true;
    case kKSHttpOptionHeader:
        if (!text)
            return false;
        // Headers accumulate; each call adds one line.
        transfer->headers.emplace_back(text);
        return true;
    case kKSHttpOptionCaFile:
        if (!text)
            return false;
        // A later call replaces the path.
        transfer->caFile = text;
        return true;
    default:
        return false;
    }
}

// A queued request is flagged and later skipped; a running one is aborted through the progress
// callback. Either way its end is still reported as a failure.
bool KSCurlHttpEngine::cancelRequest(uint32_t requestId)
{
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    // The running request is aborted through its progress callback.
    if (m_worker->current && m_worker->current->id == requestId) {
        m_worker->abortCurrent = true;
        return true;
    }
    // Queued requests are only flagged; run skips them when popped and reports them as failed.
    for (Transfer& queued : m_worker->queue) {
        if (queued.id == requestId) {
            queued.cancelled = true;
            return true;
        }
    }
    // False when the id has already ended or was never issued.
    return false;
}

// Stops intake, aborts the running transfer and waits for the worker to drain the queue. Calling
// it more than once is harmless; the destructor calls it as well.
void KSCurlHttpEngine::shutdown()
{
    {
        // Set under the lock so the worker's wait predicate and startRequest see both together.
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->accepting = false;
        m_worker->stopping = true;
    }
    // Wakes the worker even if the queue is empty, so it can return.
    m_worker->wake.notify_all();
    // Nothing to wait for when init never started a thread or it was already joined or detached.
    if (!m_thread.joinable())
        return;
    // Joining from the worker's own thread would throw, so it is detached; its shared worker keeps
    // the state alive until it returns.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

} // namespace extension
} // namespace kestrel
