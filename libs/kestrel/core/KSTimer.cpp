/*
 * Drives one scheduled callback from frame steps. update adds each step to the elapsed time and
 * calls the target's member function once the delay, and then each interval, has passed. A finite
 * timer fires repeat + 1 times. It then asks its scheduler to unschedule it, unless it was already
 * marked unscheduled; the scheduler is picked by scheduler type through the shared director.
 */
#include "core/KSTimer.h"

#include "core/KSDirector.h"
#include "core/KSScheduler.h"

namespace kestrel {

KSTimer::KSTimer(KSObject* target, SEL_SCHEDULE selector, float interval, uint32_t repeat,
                 float delay, int schedulerType)
    : m_pTarget(target),
      m_bRunForever(repeat == kKSRepeatForever),
      m_bUseDelay(delay > 0.0f),
      m_uRepeat(repeat),
      m_fDelay(delay),
      m_fInterval(interval),
      m_pfnSelector(selector),
      m_nSchedulerType(schedulerType)
{
}

void KSTimer::fire()
{
    // fire passes the elapsed time as it stands before update resets or reduces it.
    if (m_pTarget && m_pfnSelector)
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
}

void KSTimer::update(float dt)
{
    if (m_fElapsed == -1.0f) {
        // The step right after scheduling only starts the clock.
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }

    m_fElapsed += dt;
    if (m_bRunForever && !m_bUseDelay) {
        // Example: interval 1.0 and steps of 0.6 give elapsed 0.6, then 1.2, which fires and
        // resets to 0, so the 0.2 excess is dropped.
        if (m_fElapsed >= m_fInterval) {
            fire();
            m_fElapsed = 0.0f;
        }
        return;
    }

    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            fire();
            m_fElapsed -= m_fDelay;  // the excess of the delay carries over
            ++m_uTimesExecuted;
            // From here on the timer takes the interval branch below, also when it runs forever.
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        fire();
        m_fElapsed = 0.0f;
        ++m_uTimesExecuted;
    }

    // Example: repeat 2 fires three times, and after the third 3 > 2 ends the timer; a timer that
    // runs forever never reaches this.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_bScheduled) {
        KSScheduler* owner = nullptr;
        if (m_nSchedulerType == kKSSchedulerSecond)
            owner = KSDirector::sharedDirector()->m_pSecondScheduler;
        else if (m_nSchedulerType == kKSSchedulerMain)
            owner = KSDirector::sharedDirector()->getScheduler();
        if (owner)
            owner->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

} // namespace kestrel
