/*
 * Holds one hash entry per target, keyed by the target pointer, with that target's actions in a
 * vector. update walks every entry and every action in order, stepping each one and removing those
 * that finish. A removal during a step does not free the running action or entry at once. It sets
 * salvage flags instead, and update releases the action or deletes the emptied entry after the
 * step. Each entry retains its target, and each stored action holds one reference.
 */
#include "core/KSActionManager.h"

#include "actions/KSAction.h"
#include "core/KSDirector.h"
#include "core/KSMainThread.h"
#include "core/KSScheduler.h"
#include "nodes/KSNode.h"

#include <uthash.h>

#include <vector>

namespace kestrel {

// The actions of one target, in the order they were added.
struct KSActionEntry {
    std::vector<KSAction*> actions;  // one reference each
    KSObject* target;                // retained
    // Position of update's walk in actions; each removal at or before it moves it back one.
    uint32_t actionIndex;
    KSAction* currentAction;
    // Set when the running action was removed mid-step and the manager took an extra reference to
    // keep it alive.
    bool currentActionSalvaged;
    bool paused;
    // uthash link, hashed on the target pointer.
    UT_hash_handle hh;
};

// Tags above this value stand still while the main scheduler pauses its timers.
constexpr int kHighestTagRunningWhilePaused = 1;

KSActionManager::KSActionManager() = default;

KSActionManager::~KSActionManager()
{
    // Next is read first because removing the target's actions deletes its entry.
    for (KSActionEntry* entry = m_pTargets; entry;) {
        KSActionEntry* next = static_cast<KSActionEntry*>(entry->hh.next);
        removeAllActionsOf(entry->target);
        entry = next;
    }
}

KSActionEntry* KSActionManager::findEntry(KSObject* target)
{
    KSActionEntry* entry = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, entry);
    return entry;
}

void KSActionManager::deleteEntry(KSActionEntry* entry)
{
    // Actions are released first; the target is released last, after the entry is unlinked and
    // deleted.
    for (auto it = entry->actions.rbegin(); it != entry->actions.rend(); ++it)
        (*it)->release();
    entry->actions.clear();
    HASH_DEL(m_pTargets, entry);
    KSObject* target = entry->target;
    delete entry;
    target->release();
}

void KSActionManager::addAction(KSAction* action, KSNode* target, bool paused)
{
    if (!action || !target)
        return;
    KSMainThread::checkFrameStateChange(KSMainThread::kRunAction);
    KSObject* key = target;
    KSActionEntry* entry = findEntry(key);
    if (!entry) {
        // Only a new entry takes the paused argument; an existing target keeps its current state.
        entry = new KSActionEntry{};
        entry->target = key;
        entry->paused = paused;
        entry->actions.reserve(4);
        key->retain();
        HASH_ADD_PTR(m_pTargets, target, entry);
    }
    action->retain();
    entry->actions.push_back(action);
    // Started only once the entry holds it, so every started action can be found for removal.
    action->startWithTarget(target);
}

void KSActionManager::removeAllActionsFromTarget(KSObject* target)
{
    if (!target)
        return;
    KSMainThread::checkFrameStateChange(KSMainThread::kStopAction);
    removeAllActionsOf(target);
}

void KSActionManager::removeAllActionsOf(KSObject* target)
{
    KSActionEntry* entry = findEntry(target);
    if (!entry)
        return;

    KSAction* running = entry->currentAction;
    // The running action is kept alive by one extra reference, taken at most once per step.
    if (running && !entry->currentActionSalvaged) {
        for (KSAction* action : entry->actions) {
            if (action == running) {
                running->retain();
                entry->currentActionSalvaged = true;
                break;
            }
        }
    }
    for (auto it = entry->actions.rbegin(); it != entry->actions.rend(); ++it)
        (*it)->release();
    entry->actions.clear();

    // The entry being stepped is only emptied here; update deletes it when its walk ends.
    if (m_pCurrentTarget == entry)
        m_bCurrentTargetSalvaged = true;
    else
        deleteEntry(entry);
}

void KSActionManager::removeActionAtIndex(uint32_t index, KSActionEntry* entry)
{
    KSAction* action = entry->actions[index];
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        action->retain();
        entry->currentActionSalvaged = true;
    }
    entry->actions.erase(entry->actions.begin() + index);
    action->release();

    // Keeps the walk in update() from skipping or repeating an action; wraps
    // from 0 and the walk's increment brings it back.
    if (entry->actionIndex >= index)
        --entry->actionIndex;

    if (entry->actions.empty()) {
        if (m_pCurrentTarget == entry)
            m_bCurrentTargetSalvaged = true;
        else
            deleteEntry(entry);
    }
}

void KSActionManager::removeAction(KSAction* action)
{
    if (!action)
        return;
    KSMainThread::checkFrameStateChange(KSMainThread::kStopAction);
    // Found under the action's original target; an action stored under no entry is left alone.
    KSActionEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry)
        return;
    for (uint32_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] == action) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

void KSActionManager::removeActionByTag(int tag, KSObject* target)
{
    KSMainThread::checkFrameStateChange(KSMainThread::kStopAction);
    KSActionEntry* entry = findEntry(target);
    if (!entry)
        return;
    for (uint32_t i = 0; i < entry->actions.size(); ++i) {
        KSAction* action = entry->actions[i];
        // Only the first action with this tag is removed.
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

KSAction* KSActionManager::getActionByTag(int tag, KSObject* target)
{
    KSActionEntry* entry = findEntry(target);
    if (!entry)
        return nullptr;
    // Returns the first match in added order, or null when the target has no entry or no such tag.
    for (KSAction* action : entry->actions)
        if (action->getTag() == tag)
            return action;
    return nullptr;
}

void KSActionManager::pauseTarget(KSObject* target)
{
    if (KSActionEntry* entry = findEntry(target))
        entry->paused = true;
}

void KSActionManager::resumeTarget(KSObject* target)
{
    if (KSActionEntry* entry = findEntry(target))
        entry->paused = false;
}

void KSActionManager::update(float dt)
{
    // Read once, so the pause state holds for the whole pass.
    const int pauseTimers = KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers;

    for (KSActionEntry* entry = m_pTargets; entry;) {
        m_pCurrentTarget = entry;
        m_bCurrentTargetSalvaged = false;

        if (!entry->paused) {
            for (entry->actionIndex = 0; entry->actionIndex < entry->actions.size();
                 ++entry->actionIndex) {
                KSAction* action = entry->actions[entry->actionIndex];
                entry->currentAction = action;
                entry->currentActionSalvaged = false;

                const bool frozen =
                    pauseTimers != 0 && action->getTag() > kHighestTagRunningWhilePaused;
                if (!frozen)
                    action->step(dt);

                if (entry->currentActionSalvaged) {
                    // Removed during its own step: only the manager's extra
                    // reference kept it alive.
                    action->release();
                } else if (action->isDone()) {
                    action->stop();
                    entry->currentAction = nullptr;
                    // With actions [A, B], a finished A at index 0 makes actionIndex wrap, and the
                    // loop's increment lands on B, now at index 0.
                    removeAction(action);
                }
                entry->currentAction = nullptr;
            }
        }

        KSActionEntry* next = static_cast<KSActionEntry*>(entry->hh.next);
        // An entry emptied during its own walk is deleted now; one that gained actions again
        // during the walk is kept.
        if (m_bCurrentTargetSalvaged && entry->actions.empty())
            deleteEntry(entry);
        entry = next;
    }
    // Cleared so that removals between updates delete emptied entries at once.
    m_pCurrentTarget = nullptr;
}

} // namespace kestrel
