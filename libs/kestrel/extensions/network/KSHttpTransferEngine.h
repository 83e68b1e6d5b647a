#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kestrel {
namespace extension {

// Methods understood by KSHttpTransferEngine::startRequest; any other value
// is a GET.
constexpr int kKSHttpMethodGet = 0;
constexpr int kKSHttpMethodPost = 1;

// Results of KSHttpTransferEngine::startRequest.
constexpr int kKSHttpStartOk = 0;
constexpr int kKSHttpStartNoUrl = -1;
constexpr int kKSHttpStartRefused = -2;

// Option kinds of KSHttpTransferEngine::setOption.
constexpr int kKSHttpOptionConnectTimeout = 1; // value: seconds
constexpr int kKSHttpOptionReadTimeout = 2;    // value: seconds without a byte
constexpr int kKSHttpOptionHeader = 4;         // text: one complete header line
constexpr int kKSHttpOptionCaFile = 8;         // text: PEM certificates trusted in place of the system's

// What an engine reports on its worker thread, each call with the request id.
struct KSHttpTransferCallbacks {
    // Body and header bytes; must return size * count to accept them.
    std::function<size_t(uint32_t id, const char* data, size_t size, size_t count)> onWrite;
    std::function<size_t(uint32_t id, const char* data, size_t size, size_t count)> onHeader;
    // Before the transfer starts: the place to add headers with setOption.
    // False ends the request as failed without sending it (what it was made
    // for no longer holds).
    std::function<bool(uint32_t id)> onStarted;
    // Exactly once per started request; failed is non-zero on a transport failure.
    std::function<void(uint32_t id, int failed, int status)> onWillRelease;
};

// An HTTP transfer engine with one worker thread that runs its requests one
// after the other. Every accepted request ends in one onWillRelease call while
// callbacks are registered.
class KSHttpTransferEngine {
public:
    virtual ~KSHttpTransferEngine() = default;

    // Starts the worker thread; false when it cannot run.
    virtual bool init() = 0;
    virtual void registerCallbacks(const KSHttpTransferCallbacks& callbacks) = 0;
    // No callback runs after this returns (unless called from a callback).
    virtual void unregisterCallbacks() = 0;
    // Queues a transfer; on kKSHttpStartOk requestId holds its id, unique per
    // process. The body is copied; bodyLength bytes are sent whole.
    virtual int startRequest(uint32_t& requestId, const char* url, const char* body, size_t bodyLength,
                             int method) = 0;
    // Changes a queued or starting request; false for an unknown id or kind
    // or a time-out below 1 s.
    virtual bool setOption(uint32_t requestId, int kind, const char* text, long value) = 0;
    // Ends one request as failed, as its onWillRelease then reports: a queued
    // one is never sent, a running one is aborted (within about a second; one
    // ending meanwhile may still succeed). False for an unknown or ended id,
    // and from engines that cannot cancel.
    virtual bool cancelRequest(uint32_t requestId)
    {
        (void)requestId;
        return false;
    }
    // Aborts the running transfer, fails the queued ones and ends the worker
    // thread. Safe to call from the engine's own callbacks.
    virtual void shutdown() = 0;
};

using KSHttpTransferEngineFactory = std::function<std::shared_ptr<KSHttpTransferEngine>()>;

} // namespace extension
} // namespace kestrel
