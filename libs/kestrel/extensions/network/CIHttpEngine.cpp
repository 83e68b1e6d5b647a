/*
 * Runs one HTTP request through a transfer engine made by a factory. The constructor retains the
 * request and creates its response. start registers callbacks bound to this adapter, then queues
 * the request. On the engine's thread, the start callback applies time-outs, headers and the CA
 * file, and body bytes are appended to the response. The end callback finishes the adapter. finish
 * takes effect only once, then hands the adapter to the finish handler, which may destroy it.
 */
#include "extensions/network/CIHttpEngine.h"

#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"

namespace kestrel {
namespace extension {

CIHttpEngine::CIHttpEngine(KSHttpRequest* request, FinishHandler onFinish)
    : m_pRequest(request), m_pResponse(new KSHttpResponse(request)), m_onFinish(std::move(onFinish))
{
    // Balanced by the release in the destructor.
    m_pRequest->retain();
}

CIHttpEngine::~CIHttpEngine()
{
    // Callbacks go first, so no engine callback can reach members that are about to be released.
    stopEngine();
    m_pResponse->release();
    m_pRequest->release();
}

void CIHttpEngine::stopEngine()
{
    if (!m_engine)
        return;
    // Unregistered before shutdown, so a transfer ended by shutdown no longer reports to this
    // adapter.
    m_engine->unregisterCallbacks();
    m_engine->shutdown();
    m_engine.reset();
}

void CIHttpEngine::start(const KSHttpTransferEngineFactory& makeEngine, int connectTimeout, int readTimeout)
{
    m_connectTimeout = connectTimeout;
    m_readTimeout = readTimeout;
    // An empty factory, or one returning null, leads to the failure path below.
    m_engine = makeEngine ? makeEngine() : nullptr;
    if (m_engine && m_engine->init()) {
        KSHttpTransferCallbacks callbacks;
        callbacks.onWrite = [this](uint32_t, const char* data, size_t size, size_t count) {
            return onRequestWriteAction(data, size, count);
        };
        // Header bytes are discarded but reported as taken in full, so the transfer goes on.
        callbacks.onHeader = [](uint32_t, const char*, size_t size, size_t count) { return size * count; };
        callbacks.onStarted = [this](uint32_t id) {
            onRequestStarted(id);
            // True lets the engine send the request.
            return true;
        };
        callbacks.onWillRelease = [this](uint32_t id, int failed, int status) {
            onRequestWillRelease(id, failed, status);
        };
        m_engine->registerCallbacks(callbacks);

        uint32_t id = 0;
        const char* data = m_pRequest->getRequestData();
        // A zero length passes a null body.
        size_t length = static_cast<size_t>(m_pRequest->getRequestDataSize());
        // From here on the transfer may end and this adapter go at any time.
        if (m_engine->startRequest(id, m_pRequest->getUrl(), length ? data : nullptr, length,
                                   m_pRequest->getRequestType()) == kKSHttpStartOk)
            return;
    }
    // Refused: no callback will come, so answer here.
    stopEngine();
    // Also reached when the factory, init or startRequest fails; code 0 marks that no response
    // exists.
    finish(false, 0);
}

size_t CIHttpEngine::onRequestWriteAction(const char* data, size_t size, size_t count)
{
    std::vector<char>* bytes = m_pResponse->getResponseData();
    // Appends size * count bytes.
    bytes->insert(bytes->end(), data, data + size * count);
    return size * count;
}

void CIHttpEngine::onRequestStarted(uint32_t id)
{
    m_uRequestId = id;
    // Applied between the request's start and its sending, while the engine still accepts options
    // for this id.
    m_engine->setOption(id, kKSHttpOptionConnectTimeout, nullptr, m_connectTimeout);
    m_engine->setOption(id, kKSHttpOptionReadTimeout, nullptr, m_readTimeout);
    for (const std::string& line : m_pRequest->getHeaders())
        m_engine->setOption(id, kKSHttpOptionHeader, line.c_str(), 0);
    // An empty CA file path keeps the engine's default certificates.
    if (!m_pRequest->getCaFile().empty())
        m_engine->setOption(id, kKSHttpOptionCaFile, m_pRequest->getCaFile().c_str(), 0);
}

void CIHttpEngine::onRequestWillRelease(uint32_t id, int failed, int status)
{
    m_uRequestId = id;
    // The engine reports 0 for success.
    finish(failed == 0, status);
}

void CIHttpEngine::finish(bool succeeded, int code)
{
    // The first caller wins, whether the end callback or the start failure path; any later call
    // returns here.
    if (m_finished.exchange(true))
        return;
    m_pResponse->setSucceed(succeeded);
    m_pResponse->setResponseCode(code);
    // Last use of this adapter: the handler may delete it.
    m_onFinish(this);
}

} // namespace extension
} // namespace kestrel
