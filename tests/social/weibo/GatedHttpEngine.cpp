/*
 * Wraps a libcurl transfer engine so a test can hold chosen transfers at two points: when a
 * transfer starts, and before its answer reaches the client. One Gate can be shared by several
 * engines, and startRequest records each address there. The wrapped onStarted and onWillRelease
 * callbacks look the address up by id and block in pass or passAnswer while it contains the text
 * set by close or holdAnswers. The test's thread frees them through releaseHeld, releaseAnswers or
 * open, and reads the record through sent, verbs and the held counters.
 */
#include "GatedHttpEngine.h"

#include "extensions/network/KSCurlHttpEngine.h"

#include <algorithm>

using namespace kestrel::extension;

void GatedHttpEngine::Gate::close(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = text;
}

void GatedHttpEngine::Gate::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the release count moves and the text stays, so a matching request started later is
        // held again.
        ++m_releases;
    }
    m_released.notify_all();
}

void GatedHttpEngine::Gate::open()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing both texts ends every hold, on starts and answers alike; nothing new is held
        // until close or holdAnswers is called again.
        m_text.clear();
        m_answerText.clear();
        ++m_releases;
    }
    m_released.notify_all();
}

void GatedHttpEngine::Gate::holdAnswers(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerText = text;
}

void GatedHttpEngine::Gate::releaseAnswers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answerText.clear();
    }
    m_released.notify_all();
}

int GatedHttpEngine::Gate::answersHeldInAll() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answersHeldInAll;
}

int GatedHttpEngine::Gate::heldInAll() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heldInAll;
}

size_t GatedHttpEngine::Gate::sent(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts every started request whose address contains text, repeats included, so a request and
    // its resend count 2.
    return static_cast<size_t>(std::count_if(m_sent.begin(), m_sent.end(), [&](const std::string& url) {
        return url.find(text) != std::string::npos;
    }));
}

std::string GatedHttpEngine::Gate::verbs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    for (const std::string& url : m_sent) {
        const size_t verb = url.find("ac=");
        // Takes the value of ac up to the next '&': "...?ac=auth&uid=1001" gives "auth". With no
        // '&' after it, npos makes substr take the rest, and an address without "ac=" gives "-".
        text += (verb == std::string::npos ? "-" : url.substr(verb + 3, url.find('&', verb) - verb - 3)) + " ";
    }
    return text;
}

void GatedHttpEngine::Gate::started(const std::string& url)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.push_back(url);
}

void GatedHttpEngine::Gate::pass(const std::string& url)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_text.empty() || url.find(m_text) == std::string::npos)
        return;
    // Snapshots the count when the request is held, so an earlier release does not free it; only
    // the next one does.
    const int releases = m_releases;
    ++m_heldInAll;
    m_released.wait(lock, [&] { return m_releases != releases; });
}

void GatedHttpEngine::Gate::passAnswer(const std::string& url)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto held = [&] { return !m_answerText.empty() && url.find(m_answerText) != std::string::npos; };
    if (!held())
        return;
    ++m_answersHeldInAll;
    // Waits until the answer text is cleared; releaseAnswers and open both clear it and notify.
    m_released.wait(lock, [&] { return !held(); });
}

GatedHttpEngine::GatedHttpEngine(std::shared_ptr<Gate> gate)
    : m_gate(std::move(gate)), m_engine(KSCurlHttpEngine::create())
{
}

bool GatedHttpEngine::init()
{
    return m_engine->init();
}

void GatedHttpEngine::registerCallbacks(const KSHttpTransferCallbacks& callbacks)
{
    KSHttpTransferCallbacks gated = callbacks;
    gated.onStarted = [this, started = callbacks.onStarted](uint32_t id) {
        m_gate->pass(addressOf(id));
        // With no client onStarted the transfer goes on; otherwise the client's result decides.
        return !started || started(id);
    };
    gated.onWillRelease = [this, release = callbacks.onWillRelease](uint32_t id, int failed, int status) {
        m_gate->passAnswer(addressOf(id));
        if (release)
            release(id, failed, status);
    };
    m_engine->registerCallbacks(gated);
}

std::string GatedHttpEngine::addressOf(uint32_t id)
{
    // Taken once startRequest has noted the address.
    std::lock_guard<std::mutex> lock(m_mutex);
    // An id never noted yields an empty address, which neither gate step holds.
    return m_urls[id];
}

void GatedHttpEngine::unregisterCallbacks()
{
    m_engine->unregisterCallbacks();
}

int GatedHttpEngine::startRequest(uint32_t& requestId, const char* url, const char* body, size_t bodyLength,
                                  int method)
{
    // The lock is held across the start, so a callback asking addressOf for this request waits
    // until its address is noted.
    std::lock_guard<std::mutex> lock(m_mutex);
    const int started = m_engine->startRequest(requestId, url, body, bodyLength, method);
    // Only started requests that have an address enter the record that sent and verbs read.
    if (started == kKSHttpStartOk && url) {
        m_urls[requestId] = url;
        m_gate->started(url);
    }
    return started;
}

bool GatedHttpEngine::setOption(uint32_t requestId, int kind, const char* text, long value)
{
    return m_engine->setOption(requestId, kind, text, value);
}

void GatedHttpEngine::shutdown()
{
    m_engine->shutdown();
}
