#pragma once

#include "base/KSObject.h"

#include <cstdint>

namespace kestrel {

class KSTimer;

// A timer callback: a member function of the target taking the elapsed time.
typedef void (KSObject::*SEL_SCHEDULE)(float);
#ifndef schedule_selector
#define schedule_selector(_SELECTOR) static_cast<::kestrel::SEL_SCHEDULE>(&_SELECTOR)
#endif

// Repeat count of a timer that runs until it is unscheduled.
constexpr uint32_t kKSRepeatForever = 0xFFFFFFFEu;

// Calls a member function of its target after a delay and then every interval,
// repeat + 1 times in all (or forever). Made only by KSScheduler::scheduleSelector.
class KSTimer : public KSObject {
public:
    KSTimer(KSObject* target, SEL_SCHEDULE selector, float interval, uint32_t repeat, float delay,
            int schedulerType);

    // One step of the timer with the (scaled) frame time.
    void update(float dt) override;

    float getInterval() const { return m_fInterval; }
    void setInterval(float interval) { m_fInterval = interval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    KSObject* getTarget() const { return m_pTarget; }
    float getElapsed() const { return m_fElapsed; }
    uint32_t getTimesExecuted() const { return m_uTimesExecuted; }
    int getSchedulerType() const { return m_nSchedulerType; }

    // Set by the scheduler when it drops the timer, so that a timer whose
    // callback unscheduled it (and perhaps scheduled the same selector anew)
    // does not unschedule its successor when its repeats run out.
    void markUnscheduled() { m_bScheduled = false; }

private:
    void fire();

    KSObject* m_pTarget;  // kept alive by the scheduler's timer entry
    float m_fElapsed = -1.0f;
    bool m_bRunForever;
    bool m_bUseDelay;
    uint32_t m_uTimesExecuted = 0;
    uint32_t m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
    int m_nSchedulerType;
    bool m_bScheduled = true;
};

} // namespace kestrel
