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
    // Made on first use, from any thread; its drain timer joins the main
    // scheduler in one of the next frames.
    static KSHttpClient* getInstance();
    // Aborts every transfer, drops undelivered responses, ends every worker
    // thread and frees the client. Main thread only.
    static void destroyInstance();

    // Every request sent gets exactly one response (a failed one when the
    // transfer fails or no engine takes it). Callable from any thread; the
    // caller may release the request right after.
    void send(KSHttpRequest* request);

    // Seconds, handed to every request's engine; below 1 the engine keeps its
    // own (30 and 60).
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

    // Schedules the drain timer on the main scheduler, running while
    // anything is pending. Main thread only.
    void updateDrainTimer();
    // The same from any thread, handed over to the main thread; none after
    // the director's end.
    void postDrainTimerUpdate();
    void drainTimerUpdatePosted(float dt);
    void onTransferFinished(CIHttpEngine* adapter);
    void abortTransfers();

    // The thread that runs the frames, once a frame has run a client timer.
    std::atomic<std::thread::id> m_mainThread{std::thread::id()};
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
