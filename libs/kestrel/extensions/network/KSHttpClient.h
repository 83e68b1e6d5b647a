#pragma once

#include "base/KSObject.h"
#include "extensions/network/KSHttpTransferEngine.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel {
namespace extension {

class CIHttpEngine;
class KSHttpRequest;

// Sends HTTP requests in the background, each on its own transfer engine,
// and hands every response to its requester on the main thread: the drain
// timer on the director's main scheduler delivers one finished response per
// frame, in the order the transfers ended, and pauses itself when nothing is
// pending.
class KSHttpClient : public KSObject {
public:
    // Made on first use, which must be on the main thread (the thread that
    // runs the director's frames).
    static KSHttpClient* getInstance();
    // Aborts every transfer, drops undelivered responses, ends every worker
    // thread and frees the client. Main thread only.
    static void destroyInstance();

    // Every request sent gets exactly one response (a failed one when the
    // transfer fails or no engine takes it). Callable from any thread; the
    // caller may release the request right after.
    void send(KSHttpRequest* request);

    // Seconds, handed to every request's engine.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    // Where requests get their engines (libcurl by default).
    void setTransferEngineFactory(KSHttpTransferEngineFactory factory);

    // The drain timer.
    void dispatchResponseCallbacks(float dt);

private:
    KSHttpClient();
    ~KSHttpClient() override;

    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    void resumeDrainTimer();
    void postResumeDrainTimer();
    void resumeDrainTimerPosted(float dt);
    void onTransferFinished(CIHttpEngine* adapter);
    void abortTransfers();

    std::thread::id m_mainThread;
    std::atomic<int> m_pendingCount{0};
    mutable std::mutex m_mutex; // guards everything below
    int m_nTimeoutForConnect = 30;
    int m_nTimeoutForRead = 60;
    KSHttpTransferEngineFactory m_engineFactory;
    std::vector<std::unique_ptr<CIHttpEngine>> m_liveAdapters;
    std::deque<std::unique_ptr<CIHttpEngine>> m_finishedAdapters; // oldest first
};

} // namespace extension
} // namespace kestrel
