/*
 * Wraps a libcurl transfer engine and passes every call through to it, with two exceptions.
 * startRequest refuses addresses containing m_refused before the engine sees them, and setOption
 * can raise the read time-out. Started requests are kept under m_mutex in m_underWay and
 * m_countedUnderWay, and the wrapped onWillRelease removes them, so the peaks reflect transfers
 * that actually overlapped.
 */
#include "FilteringEngine.h"

#include "extensions/network/KSCurlHttpEngine.h"

#include <algorithm>

using namespace kestrel::extension;

FilteringEngine::FilteringEngine(std::string refused, std::string counted)
    : m_refused(std::move(refused)), m_counted(std::move(counted)), m_engine(KSCurlHttpEngine::create())
{
}

bool FilteringEngine::init()
{
    return m_engine->init();
}

void FilteringEngine::registerCallbacks(const KSHttpTransferCallbacks& callbacks)
{
    KSHttpTransferCallbacks counted = callbacks;
    // The id leaves the sets before the client's callback, and m_handled rises only after that
    // callback returns, so idle() turns true once the answer has been handled, not merely
    // received.
    counted.onWillRelease = [this, release = callbacks.onWillRelease](uint32_t id, int failed, int status) {
        ended(id);
        if (release)
            release(id, failed, status);
        ++m_handled;
    };
    m_engine->registerCallbacks(counted);
}

void FilteringEngine::unregisterCallbacks()
{
    m_engine->unregisterCallbacks();
}

int FilteringEngine::startRequest(uint32_t& requestId, const char* url, const char* body, size_t bodyLength,
                                  int method)
{
    if (!m_refused.empty() && url && std::string(url).find(m_refused) != std::string::npos) {
        // Refused requests never count as started, so they leave idle() untouched.
        ++m_refusals;
        return kKSHttpStartRefused;
    }
    // Held across the start, so that its end is never counted before it.
    std::lock_guard<std::mutex> lock(m_mutex);
    const int started = m_engine->startRequest(requestId, url, body, bodyLength, method);
    if (started == kKSHttpStartOk) {
        ++m_started;
        m_underWay.insert(requestId);
        // Runs under the lock, so the load and the store cannot interleave with another start;
        // three overlapping transfers leave the peak at 3 even after they end.
        m_mostUnderWay = std::max(m_mostUnderWay.load(), static_cast<int>(m_underWay.size()));
        if (!m_counted.empty() && url && std::string(url).find(m_counted) != std::string::npos) {
            m_countedUnderWay.insert(requestId);
            m_mostCountedUnderWay = std::max(m_mostCountedUnderWay.load(), static_cast<int>(m_countedUnderWay.size()));
        }
    }
    return started;
}

bool FilteringEngine::setOption(uint32_t requestId, int kind, const char* text, long value)
{
    // A client's 10 s read time-out becomes 60 s; a 120 s one stays 120 s.
    if (m_patient && kind == kKSHttpOptionReadTimeout)
        value = std::max(value, 60L);
    return m_engine->setOption(requestId, kind, text, value);
}

bool FilteringEngine::cancelRequest(uint32_t requestId)
{
    return m_engine->cancelRequest(requestId);
}

void FilteringEngine::shutdown()
{
    m_engine->shutdown();
}

void FilteringEngine::ended(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_underWay.erase(id);
    m_countedUnderWay.erase(id);
}
