#pragma once

#include "base/KSObject.h"
#include "core/KSMainThread.h"
#include "core/KSTimer.h"

#include <cstdint>

namespace kestrel {

// Per-frame priority of the action manager: before every other update.
constexpr int kKSPrioritySystem = INT32_MIN;

// Kinds of the director's two schedulers.
constexpr int kKSSchedulerMain = 0;
constexpr int kKSSchedulerSecond = 1;

struct KSUpdateEntry;
struct KSUpdateHashEntry;
struct KSTimerEntry;

// Runs per-frame updates in priority order and timers in the order their
// targets were first scheduled. Targets are retained while registered.
// Removal during a step is deferred, so callbacks may unschedule anything.
// The main scheduler reports each schedule and unschedule call made off the
// main thread to KSMainThread.
class KSScheduler : public KSObject {
public:
    KSScheduler();
    ~KSScheduler() override;

    // Non-zero: every timer of this scheduler stands still (updates go on).
    int m_bPauseTimers = 0;
    // Multiplies the frame time whenever it is not exactly 1.
    float m_fTimeScale = 1.0f;

    virtual int getSchedulerType() const { return m_nSchedulerType; }
    virtual void setSchedulerType(int type) { m_nSchedulerType = type; }

    void update(float dt) override;

    void scheduleSelector(SEL_SCHEDULE selector, KSObject* target, float interval, uint32_t repeat,
                          float delay, bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, KSObject* target, float interval, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, KSObject* target);

    void scheduleUpdateForTarget(KSObject* target, int priority, bool paused);
    void unscheduleUpdateForTarget(const KSObject* target);

    void unscheduleAllForTarget(KSObject* target);
    void unscheduleAllWithMinPriority(int minPriority);
    void unscheduleAll();

    void pauseTarget(KSObject* target);
    void resumeTarget(KSObject* target);
    bool isTargetPaused(KSObject* target);

private:
    void checkChange(KSMainThread::FrameStateChange change) const;
    // The unscheduling calls without the check: one call is one change.
    void dropUpdate(const KSObject* target);
    void dropAllFor(KSObject* target);
    void dropAllWithMinPriority(int minPriority);
    void setTargetPaused(KSObject* target, bool paused);
    void removeHashElement(KSTimerEntry* entry);
    void removeTimerAt(KSTimerEntry* entry, uint32_t index);
    void removeUpdateFromHash(KSUpdateEntry* entry);
    void priorityIn(KSUpdateEntry** list, KSObject* target, int priority, bool paused);
    void appendIn(KSUpdateEntry** list, KSObject* target, bool paused);
    void unscheduleUpdatesOf(KSUpdateEntry* list, int minPriority);

    int m_nSchedulerType = 0;
    KSUpdateEntry* m_pUpdatesNegList = nullptr;
    KSUpdateEntry* m_pUpdates0List = nullptr;
    KSUpdateEntry* m_pUpdatesPosList = nullptr;
    KSUpdateHashEntry* m_pHashForUpdates = nullptr;
    KSTimerEntry* m_pHashForTimers = nullptr;
    KSTimerEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
    bool m_bUpdateHashLocked = false;
};

} // namespace kestrel
