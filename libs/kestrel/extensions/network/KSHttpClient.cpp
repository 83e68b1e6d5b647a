#include "extensions/network/KSHttpClient.h"

#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "extensions/network/CIHttpEngine.h"
#include "extensions/network/KSCurlHttpEngine.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"

#include <algorithm>

namespace kestrel {
namespace extension {

namespace {
std::mutex s_instanceMutex;
KSHttpClient* s_pHttpClient = nullptr;
}

KSHttpClient* KSHttpClient::getInstance()
{
    KSHttpClient* client;
    bool created = false;
    {
        std::lock_guard<std::mutex> lock(s_instanceMutex);
        if (!s_pHttpClient) {
            s_pHttpClient = new KSHttpClient();
            created = true;
        }
        client = s_pHttpClient;
    }
    // Outside the lock: a second-scheduler callback may be asking for the
    // client on the main thread right now.
    if (created)
        client->postDrainTimerUpdate();
    return client;
}

void KSHttpClient::destroyInstance()
{
    KSHttpClient* client;
    {
        std::lock_guard<std::mutex> lock(s_instanceMutex);
        client = s_pHttpClient;
        s_pHttpClient = nullptr;
    }
    if (!client)
        return;
    client->abortTransfers();
    // After the director's end its schedulers, and the client's timers, are gone.
    if (KSDirector::exists()) {
        KSDirector* director = KSDirector::sharedDirector();
        director->getScheduler()->unscheduleAllForTarget(client);
        director->lockSecondScheduler();
        director->m_pSecondScheduler->unscheduleAllForTarget(client);
        director->unlockSecondScheduler();
    }
    client->release();
}

KSHttpClient::KSHttpClient() : m_engineFactory(KSCurlHttpEngine::create)
{
}

KSHttpClient::~KSHttpClient()
{
    abortTransfers();
}

void KSHttpClient::setTimeoutForConnect(int seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTimeoutForConnect = seconds;
}

int KSHttpClient::getTimeoutForConnect() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nTimeoutForConnect;
}

void KSHttpClient::setTimeoutForRead(int seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTimeoutForRead = seconds;
}

int KSHttpClient::getTimeoutForRead() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nTimeoutForRead;
}

void KSHttpClient::setTransferEngineFactory(KSHttpTransferEngineFactory factory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_engineFactory = std::move(factory);
}

void KSHttpClient::send(KSHttpRequest* request)
{
    if (!request)
        return;
    ++m_pendingCount;
    if (std::this_thread::get_id() == m_mainThread.load())
        updateDrainTimer();
    else
        postDrainTimerUpdate();

    auto adapter = std::make_unique<CIHttpEngine>(
        request, [this](CIHttpEngine* finished) { onTransferFinished(finished); });
    CIHttpEngine* starting = adapter.get();
    KSHttpTransferEngineFactory factory;
    int connectTimeout, readTimeout;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_liveAdapters.push_back(std::move(adapter));
        factory = m_engineFactory;
        connectTimeout = m_nTimeoutForConnect;
        readTimeout = m_nTimeoutForRead;
    }
    starting->start(factory, connectTimeout, readTimeout);
}

void KSHttpClient::updateDrainTimer()
{
    m_mainThread = std::this_thread::get_id();
    // Scheduling again only updates the interval, and it puts the timer back
    // when the director has been replaced since.
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    scheduler->scheduleSelector(schedule_selector(KSHttpClient::dispatchResponseCallbacks), this, 0, false);
    if (m_pendingCount > 0)
        scheduler->resumeTarget(this);
    else
        scheduler->pauseTarget(this);
}

void KSHttpClient::postDrainTimerUpdate()
{
    // The main scheduler belongs to the main thread: hand the update over.
    // Dropped after the director's end, when no frame would deliver anyway.
    KSDirector::handOver(this, schedule_selector(KSHttpClient::drainTimerUpdatePosted), 0.0f);
}

void KSHttpClient::drainTimerUpdatePosted(float)
{
    updateDrainTimer();
}

void KSHttpClient::onTransferFinished(CIHttpEngine* adapter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto live = std::find_if(m_liveAdapters.begin(), m_liveAdapters.end(),
                             [adapter](const std::unique_ptr<CIHttpEngine>& entry) { return entry.get() == adapter; });
    // Absent while the client aborts its transfers: it owns the adapter then.
    if (live == m_liveAdapters.end())
        return;
    m_finishedAdapters.push_back(std::move(*live));
    m_liveAdapters.erase(live);
}

void KSHttpClient::dispatchResponseCallbacks(float)
{
    std::unique_ptr<CIHttpEngine> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_finishedAdapters.empty()) {
            finished = std::move(m_finishedAdapters.front());
            m_finishedAdapters.pop_front();
        }
    }
    // A requester may destroy the client from its callback.
    retain();
    if (finished) {
        --m_pendingCount;
        KSHttpRequest* request = finished->getRequest();
        KSObject* target = request->getTarget();
        SEL_CallFuncND selector = request->getSelector();
        if (target && selector)
            (target->*selector)(reinterpret_cast<KSNode*>(static_cast<KSObject*>(this)), finished->getResponse());
        // The engine's worker thread ends here, on the main thread.
        finished.reset();
    }
    if (m_pendingCount == 0)
        KSDirector::sharedDirector()->getScheduler()->pauseTarget(this);
    release();
}

void KSHttpClient::abortTransfers()
{
    std::vector<std::unique_ptr<CIHttpEngine>> live;
    std::deque<std::unique_ptr<CIHttpEngine>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        live.swap(m_liveAdapters);
        finished.swap(m_finishedAdapters);
    }
    // Destroying an adapter stops its engine and joins its worker thread.
    live.clear();
    finished.clear();
    m_pendingCount = 0;
}

} // namespace extension
} // namespace kestrel
