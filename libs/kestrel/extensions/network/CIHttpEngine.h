#pragma once

#include "extensions/network/KSHttpTransferEngine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace kestrel {
namespace extension {

class KSHttpRequest;
class KSHttpResponse;

// Carries one request on its own transfer engine and collects its response.
// Every started adapter finishes exactly once: when its transfer ends, or at
// once as a failure (code 0) when no engine takes the request.
class CIHttpEngine {
public:
    // Called on the engine's worker thread (or the starting thread for a
    // refused request); the adapter may be destroyed as soon as it returns.
    using FinishHandler = std::function<void(CIHttpEngine*)>;

    // Retains the request and makes its response.
    CIHttpEngine(KSHttpRequest* request, FinishHandler onFinish);
    // Stops the engine (waiting for its worker thread) and releases request
    // and response. Never called on the engine's own worker thread.
    ~CIHttpEngine();
    CIHttpEngine(const CIHttpEngine&) = delete;
    CIHttpEngine& operator=(const CIHttpEngine&) = delete;

    // Once. The adapter must not be touched by the caller afterwards: it may
    // already be finished and destroyed.
    void start(const KSHttpTransferEngineFactory& makeEngine, int connectTimeout, int readTimeout);

    KSHttpRequest* getRequest() const { return m_pRequest; }
    KSHttpResponse* getResponse() const { return m_pResponse; }
    uint32_t getRequestId() const { return m_uRequestId; }

private:
    // Callbacks bound to this adapter, so equal URLs never mix responses.
    size_t onRequestWriteAction(const char* data, size_t size, size_t count);
    void onRequestStarted(uint32_t id);
    void onRequestWillRelease(uint32_t id, int failed, int status);
    void finish(bool succeeded, int code);
    void stopEngine();

    KSHttpRequest* m_pRequest;
    KSHttpResponse* m_pResponse;
    std::shared_ptr<KSHttpTransferEngine> m_engine;
    std::atomic<uint32_t> m_uRequestId{0};
    FinishHandler m_onFinish;
    int m_connectTimeout = 0;
    int m_readTimeout = 0;
    std::atomic<bool> m_finished{false};
};

} // namespace extension
} // namespace kestrel
