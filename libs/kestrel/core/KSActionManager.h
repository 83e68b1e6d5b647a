#pragma once

#include "base/KSObject.h"

#include <cstdint>

namespace kestrel {

class KSAction;
class KSNode;
struct KSActionEntry;

// Keeps every running action grouped by target and steps them once per frame.
// Any action may, inside its own step, remove itself or other actions or add
// new ones: the action and the target entry being stepped stay alive until the
// step returns. While the main scheduler's pause-timers flag is set, actions
// tagged above 1 stand still and the rest run. Each action added or removed
// off the main thread is reported to KSMainThread.
class KSActionManager : public KSObject {
public:
    KSActionManager();
    ~KSActionManager() override;

    void addAction(KSAction* action, KSNode* target, bool paused);
    void removeAllActionsFromTarget(KSObject* target);
    void removeAction(KSAction* action);
    void removeActionByTag(int tag, KSObject* target);
    KSAction* getActionByTag(int tag, KSObject* target);

    void pauseTarget(KSObject* target);
    void resumeTarget(KSObject* target);

    void update(float dt) override;

private:
    // removeAllActionsFromTarget without the thread check (the destructor).
    void removeAllActionsOf(KSObject* target);
    void removeActionAtIndex(uint32_t index, KSActionEntry* entry);
    void deleteEntry(KSActionEntry* entry);
    KSActionEntry* findEntry(KSObject* target);

    KSActionEntry* m_pTargets = nullptr;
    KSActionEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
};

} // namespace kestrel
