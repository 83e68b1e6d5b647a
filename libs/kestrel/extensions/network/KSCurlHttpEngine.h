#pragma once

#include "extensions/network/KSHttpTransferEngine.h"

#include <memory>
#include <thread>

namespace kestrel {
namespace extension {

// The HTTP transfer engine over libcurl: one worker thread per engine, http
// and https only (redirects too, at most 5, and from an https address only to
// https), TLS peers verified (against a request's CA file alone when it names
// one), connect and read time-outs applied (30 s and 60 s unless a request
// sets its own). URLs are never logged: they may carry tokens.
class KSCurlHttpEngine : public KSHttpTransferEngine {
public:
    static std::shared_ptr<KSHttpTransferEngine> create();
    ~KSCurlHttpEngine() override;

    bool init() override;
    void registerCallbacks(const KSHttpTransferCallbacks& callbacks) override;
    void unregisterCallbacks() override;
    int startRequest(uint32_t& requestId, const char* url, const char* body, size_t bodyLength,
                     int method) override;
    bool setOption(uint32_t requestId, int kind, const char* text, long value) override;
    bool cancelRequest(uint32_t requestId) override;
    void shutdown() override;

private:
    KSCurlHttpEngine();

    struct Worker;
    // Shared with the worker thread, so a thread detached by a shutdown from
    // its own callback never outlives its state.
    std::shared_ptr<Worker> m_worker;
    std::thread m_thread;
};

} // namespace extension
} // namespace kestrel
