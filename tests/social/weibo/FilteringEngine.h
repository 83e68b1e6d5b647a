#pragma once

#include "extensions/network/KSHttpTransferEngine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// The engine's libcurl transfers, except that addresses containing `refused`
// (when not empty) are refused as a full queue refuses them. Counts the
// requests under way and the most there ever were, all of them and those
// whose address contains `counted`. With patient() its transfers wait a
// minute for an answer, whatever read time-out their client sets.
class FilteringEngine : public kestrel::extension::KSHttpTransferEngine {
public:
    explicit FilteringEngine(std::string refused, std::string counted = "/2/users/show.json");

    bool init() override;
    void registerCallbacks(const kestrel::extension::KSHttpTransferCallbacks& callbacks) override;
    void unregisterCallbacks() override;
    int startRequest(uint32_t& requestId, const char* url, const char* body, size_t bodyLength, int method) override;
    bool setOption(uint32_t requestId, int kind, const char* text, long value) override;
    bool cancelRequest(uint32_t requestId) override;
    void shutdown() override;

    void patient() { m_patient = true; }

    int refusals() const { return m_refusals; }
    int mostUnderWay() const { return m_mostUnderWay; }
    int mostCountedUnderWay() const { return m_mostCountedUnderWay; }
    // Every request started has ended and its answer has been handled.
    bool idle() const { return m_handled == m_started; }

private:
    void ended(uint32_t id);

    std::string m_refused;
    std::string m_counted;
    std::shared_ptr<kestrel::extension::KSHttpTransferEngine> m_engine;
    std::mutex m_mutex;
    std::set<uint32_t> m_underWay;
    std::set<uint32_t> m_countedUnderWay;
    std::atomic<int> m_refusals{0};
    std::atomic<int> m_mostUnderWay{0};
    std::atomic<int> m_mostCountedUnderWay{0};
    std::atomic<int> m_started{0};
    std::atomic<int> m_handled{0};
    std::atomic<bool> m_patient{false};
};
