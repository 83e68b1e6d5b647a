/*
 * Keeps two registries keyed by target pointer in uthash tables: per-frame updates, each also
 * linked into one of three lists by priority sign, and timer entries holding a target's KSTimers.
 * update(dt) scales dt, calls the updates in the negative, zero and positive lists, steps every
 * timer target, and then frees updates marked for deletion. During a step, removals that would
 * free something in use are deferred: updates are only marked, a running timer gets an extra
 * retain, and an emptied current entry is freed after its walk. Public calls report to
 * KSMainThread; the private drop helpers do not, so one public call counts once.
 */
#include "core/KSScheduler.h"

#include "core/KSMainThread.h"

#include <uthash.h>
#include <utlist.h>

#include <vector>

namespace kestrel {

// One registered per-frame update, linked into the list of its priority sign.
struct KSUpdateEntry {
    KSUpdateEntry* prev;
    KSUpdateEntry* next;
    KSObject* target;
    // Only priorityIn sets this; entries in the zero list keep the zero from value-initialization.
    int priority;
    bool paused;
    // Set while update is walking the lists; the entry stays linked and is skipped until update
    // frees it at the end.
    bool markedForDeletion;
};

// Hash record for one update target. list tells removeUpdateFromHash which of the three heads to
// unlink the entry from.
struct KSUpdateHashEntry {
    KSUpdateEntry** list;
    KSUpdateEntry* entry;
    KSObject* target;  // retained
    UT_hash_handle hh;
};

// The timers of one target, in scheduling order.
struct KSTimerEntry {
    std::vector<KSTimer*> timers;  // one reference each
    KSObject* target;              // retained
    // Position of the timer being stepped; removeTimerAt shifts it so the walk neither skips nor
    // repeats a timer when an earlier slot is erased.
    uint32_t timerIndex;
    KSTimer* currentTimer;
    // True once a timer removed during its own step has taken the extra retain that update
    // releases after the step.
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

KSScheduler::KSScheduler() = default;

KSScheduler::~KSScheduler()
{
    // kKSPrioritySystem is the lowest int, so every timer and every update is dropped; the
    // destructor skips the thread check.
    dropAllWithMinPriority(kKSPrioritySystem);
}

void KSScheduler::checkChange(KSMainThread::FrameStateChange change) const
{
    // The second scheduler is the hand-over point: other threads use it under its lock.
    if (m_nSchedulerType == kKSSchedulerMain)
        KSMainThread::checkFrameStateChange(change);
}

void KSScheduler::removeHashElement(KSTimerEntry* entry)
{
    // Each timer is marked unscheduled before its reference is dropped. The target is released
    // last, after its entry is deleted.
    for (KSTimer* timer : entry->timers) {
        timer->markUnscheduled();
        timer->release();
    }
    entry->timers.clear();
    HASH_DEL(m_pHashForTimers, entry);
    KSObject* target = entry->target;
    delete entry;
    target->release();
}

void KSScheduler::scheduleSelector(SEL_SCHEDULE selector, KSObject* target, float interval,
                                   bool paused)
{
    scheduleSelector(selector, target, interval, kKSRepeatForever, 0.0f, paused);
}

void KSScheduler::scheduleSelector(SEL_SCHEDULE selector, KSObject* target, float interval,
                                   uint32_t repeat, float delay, bool paused)
{
    if (!selector || !target)
        return;
    checkChange(KSMainThread::kSchedule);

    KSTimerEntry* entry = nullptr;
    // HASH_FIND_PTR matches on the pointer value itself, so one target object has at most one
    // timer entry.
    HASH_FIND_PTR(m_pHashForTimers, &target, entry);
    if (!entry) {
        entry = new KSTimerEntry{};
        entry->target = target;
        // paused counts only when the entry is created; an existing target keeps its pause state.
        entry->paused = paused;
        entry->timers.reserve(10);
        HASH_ADD_PTR(m_pHashForTimers, target, entry);
        target->retain();
    }

    // A selector already scheduled for this target only gets the new interval; this call's repeat,
    // delay and paused are dropped.
    for (KSTimer* timer : entry->timers) {
        if (timer->getSelector() == selector) {
            timer->setInterval(interval);
            return;
        }
    }
    entry->timers.push_back(new KSTimer(target, selector, interval, repeat, delay, m_nSchedulerType));
}

void KSScheduler::removeTimerAt(KSTimerEntry* entry, uint32_t index)
{
    KSTimer* timer = entry->timers[index];
    if (timer == entry->currentTimer && !entry->currentTimerSalvaged) {
        // The timer is inside its own step: keep it alive until the step returns.
        timer->retain();
        entry->currentTimerSalvaged = true;
    }
    entry->timers.erase(entry->timers.begin() + index);
    timer->markUnscheduled();
    timer->release();
    // E.g. with timers a,b,c,d,e and d (index 3) stepping, removing c (index 2) leaves a,b,d,e and
    // sets the index to 2. The increment then visits e at 3. Removing d itself gives the same
    // result.
    if (entry->timerIndex >= index)
        --entry->timerIndex;  // wraps from 0; the walk's increment brings it back
}

void KSScheduler::unscheduleSelector(SEL_SCHEDULE selector, KSObject* target)
{
    if (!selector || !target)
        return;
    checkChange(KSMainThread::kUnschedule);
    KSTimerEntry* entry = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, entry);
    if (!entry)
        return;

    for (uint32_t i = 0; i < entry->timers.size(); ++i) {
        if (entry->timers[i]->getSelector() != selector)
            continue;
        // Only the first match is removed, and scheduleSelector never lets a target hold two
        // timers with one selector.
        removeTimerAt(entry, i);
        if (entry->timers.empty()) {
            // If update is walking this entry, freeing it now would pull it out from under the
            // walk; the flag makes update free it afterwards.
            if (m_pCurrentTarget == entry)
                m_bCurrentTargetSalvaged = true;
            else
                removeHashElement(entry);
        }
        return;
    }
}

void KSScheduler::priorityIn(KSUpdateEntry** list, KSObject* target, int priority, bool paused)
{
    KSUpdateEntry* entry = new KSUpdateEntry{};
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    // Ascending priority; an equal priority goes after the entries already there.
    KSUpdateEntry* before = nullptr;
    // E.g. in a list of -5,-3,-3, inserting -3 finds no greater priority and appends after both
    // -3s. Inserting -4 stops at the first -3 and goes before it.
    for (KSUpdateEntry* e = *list; e; e = e->next) {
        if (priority < e->priority) {
            before = e;
            break;
        }
    }
    if (before)
        DL_PREPEND_ELEM(*list, before, entry);
    else
        DL_APPEND(*list, entry);

    KSUpdateHashEntry* hashEntry = new KSUpdateHashEntry{};
    hashEntry->target = target;
    hashEntry->list = list;
    hashEntry->entry = entry;
    // The target is retained once for its update, matching the release in removeUpdateFromHash.
    target->retain();
    HASH_ADD_PTR(m_pHashForUpdates, target, hashEntry);
}

void KSScheduler::appendIn(KSUpdateEntry** list, KSObject* target, bool paused)
{
    KSUpdateEntry* entry = new KSUpdateEntry{};
    entry->target = target;
    entry->paused = paused;
    // The zero list keeps registration order, so no search is needed.
    DL_APPEND(*list, entry);

    KSUpdateHashEntry* hashEntry = new KSUpdateHashEntry{};
    hashEntry->target = target;
    hashEntry->list = list;
    hashEntry->entry = entry;
    target->retain();
    HASH_ADD_PTR(m_pHashForUpdates, target, hashEntry);
}

void KSScheduler::scheduleUpdateForTarget(KSObject* target, int priority, bool paused)
{
    if (!target)
        return;
    checkChange(KSMainThread::kSchedule);
    KSUpdateHashEntry* hashEntry = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, hashEntry);
    if (hashEntry) {
        // Re-registering revives an entry marked for deletion; priority stays.
        hashEntry->entry->markedForDeletion = false;
        return;
    }
    // The sign picks the list, and update walks the negative list, then zero, then positive.
    if (priority == 0)
        appendIn(&m_pUpdates0List, target, paused);
    else if (priority < 0)
        priorityIn(&m_pUpdatesNegList, target, priority, paused);
    else
        priorityIn(&m_pUpdatesPosList, target, priority, paused);
}

void KSScheduler::removeUpdateFromHash(KSUpdateEntry* entry)
{
    KSUpdateHashEntry* hashEntry = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, hashEntry);
    if (!hashEntry)
        return;
    // Unlinks from the list recorded at registration and frees the entry and the record, then
    // releases the target last.
    DL_DELETE(*hashEntry->list, hashEntry->entry);
    delete hashEntry->entry;
    HASH_DEL(m_pHashForUpdates, hashEntry);
    KSObject* target = hashEntry->target;
    delete hashEntry;
    target->release();
}

void KSScheduler::unscheduleUpdateForTarget(const KSObject* target)
{
    if (!target)
        return;
    checkChange(KSMainThread::kUnschedule);
    dropUpdate(target);
}

void KSScheduler::dropUpdate(const KSObject* target)
{
    KSUpdateHashEntry* hashEntry = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, hashEntry);
    if (!hashEntry)
        return;
    // Inside update, freeing the entry could leave DL_FOREACH_SAFE holding a freed next pointer.
    // The entry is only marked, skipped, and freed at the end of update.
    if (m_bUpdateHashLocked)
        hashEntry->entry->markedForDeletion = true;
    else
        removeUpdateFromHash(hashEntry->entry);
}

void KSScheduler::unscheduleAllForTarget(KSObject* target)
{
    if (!target)
        return;
    checkChange(KSMainThread::kUnschedule);
    dropAllFor(target);
}

void KSScheduler::dropAllFor(KSObject* target)
{
    KSTimerEntry* entry = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, entry);
    if (entry) {
        KSTimer* running = entry->currentTimer;
        // The loop confirms the current timer still belongs to this entry before taking the extra
        // retain that update releases after the step.
        if (running && !entry->currentTimerSalvaged) {
            for (KSTimer* timer : entry->timers) {
                if (timer == running) {
                    running->retain();
                    entry->currentTimerSalvaged = true;
                    break;
                }
            }
        }
        for (KSTimer* timer : entry->timers) {
            timer->markUnscheduled();
            timer->release();
        }
        entry->timers.clear();
        // Same deferral as in unscheduleSelector: the entry being walked is freed by update once
        // its timers finish.
        if (m_pCurrentTarget == entry)
            m_bCurrentTargetSalvaged = true;
        else
            removeHashElement(entry);
    }
    // Updates take the same locked-or-immediate path as unscheduleUpdateForTarget.
    dropUpdate(target);
}

void KSScheduler::unscheduleUpdatesOf(KSUpdateEntry* list, int minPriority)
{
    KSUpdateEntry* entry;
    KSUpdateEntry* next;
    // The safe form saves next first, because dropUpdate may free the current entry when update is
    // not running.
    DL_FOREACH_SAFE(list, entry, next)
    {
        if (entry->priority >= minPriority)
            dropUpdate(entry->target);
    }
}

void KSScheduler::unscheduleAllWithMinPriority(int minPriority)
{
    checkChange(KSMainThread::kUnschedule);
    dropAllWithMinPriority(minPriority);
}

void KSScheduler::dropAllWithMinPriority(int minPriority)
{
    KSTimerEntry* entry = m_pHashForTimers;
    while (entry) {
        // The successor is read first because dropAllFor may free this entry. Every timer is
        // dropped whatever minPriority is; only updates are filtered.
        KSTimerEntry* next = static_cast<KSTimerEntry*>(entry->hh.next);
        dropAllFor(entry->target);
        entry = next;
    }
    // A list is skipped when none of its priorities can reach minPriority. E.g. 5 skips the
    // negative and zero lists and drops positive entries of 5 or more.
    if (minPriority < 0)
        unscheduleUpdatesOf(m_pUpdatesNegList, minPriority);
    if (minPriority <= 0)
        unscheduleUpdatesOf(m_pUpdates0List, minPriority);
    unscheduleUpdatesOf(m_pUpdatesPosList, minPriority);
}

void KSScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kKSPrioritySystem);
}

void KSScheduler::pauseTarget(KSObject* target)
{
    setTargetPaused(target, true);
}

void KSScheduler::resumeTarget(KSObject* target)
{
    setTargetPaused(target, false);
}

void KSScheduler::setTargetPaused(KSObject* target, bool paused)
{
    if (!target)
        return;
    KSTimerEntry* entry = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, entry);
    // Both registries of the target change together; a target in neither is ignored.
    if (entry)
        entry->paused = paused;
    KSUpdateHashEntry* hashEntry = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, hashEntry);
    if (hashEntry)
        hashEntry->entry->paused = paused;
}

bool KSScheduler::isTargetPaused(KSObject* target)
{
    if (!target)
        return false;
    KSTimerEntry* entry = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, entry);
    // The timer entry answers first; the two can differ because each registry took paused from its
    // own scheduling call.
    if (entry)
        return entry->paused;
    KSUpdateHashEntry* hashEntry = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, hashEntry);
    return hashEntry ? hashEntry->entry->paused : false;
}

void KSScheduler::update(float dt)
{
    m_bUpdateHashLocked = true;
    if (m_fTimeScale != 1.0f)
        dt *= m_fTimeScale;

    // Per-frame updates; entries removed meanwhile are only marked.
    KSUpdateEntry* entry;
    KSUpdateEntry* next;
    DL_FOREACH_SAFE(m_pUpdatesNegList, entry, next)
    {
        if (!entry->paused && !entry->markedForDeletion)
            entry->target->update(dt);
    }
    DL_FOREACH_SAFE(m_pUpdates0List, entry, next)
    {
        if (!entry->paused && !entry->markedForDeletion)
            entry->target->update(dt);
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, next)
    {
        if (!entry->paused && !entry->markedForDeletion)
            entry->target->update(dt);
    }

    // Timers, target by target in the order the targets were first scheduled.
    for (KSTimerEntry* timers = m_pHashForTimers; timers;) {
        // m_pCurrentTarget tells unschedule calls made from inside these steps not to free this
        // entry.
        m_pCurrentTarget = timers;
        m_bCurrentTargetSalvaged = false;
        // A non-zero m_bPauseTimers halts every timer; a skipped entry still reaches the cleanup
        // check below.
        if (!timers->paused && m_bPauseTimers == 0) {
            for (timers->timerIndex = 0; timers->timerIndex < timers->timers.size();
                 ++timers->timerIndex) {
                timers->currentTimer = timers->timers[timers->timerIndex];
                timers->currentTimerSalvaged = false;
                timers->currentTimer->update(dt);
                // Drops the extra retain taken when the timer was removed during its own step,
                // which may free the timer here.
                if (timers->currentTimerSalvaged)
                    timers->currentTimer->release();
                timers->currentTimer = nullptr;
            }
        }
        // The hash successor is read before this entry may be freed.
        KSTimerEntry* following = static_cast<KSTimerEntry*>(timers->hh.next);
        // The entry is freed only if it is still empty, so a target that scheduled a new timer
        // after being emptied keeps its entry.
        if (m_bCurrentTargetSalvaged && timers->timers.empty())
            removeHashElement(timers);
        timers = following;
    }

    // Deferred removal of updates unscheduled during the step.
    for (KSUpdateEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        // Frees every update marked while the lists were being walked, now that no iteration
        // depends on them.
        DL_FOREACH_SAFE(*list, entry, next)
        {
            if (entry->markedForDeletion)
                removeUpdateFromHash(entry);
        }
    }

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

} // namespace kestrel
