#pragma once

#include "base/KSObject.h"
#include "core/KSTimer.h"

#include <cstdint>

namespace kestrel {

class KSAction;
class KSActionManager;
class KSArray;
class KSScheduler;

// An element of the scene graph: z-ordered children, a tag, the enter/exit/
// cleanup life cycle, and the handle through which the node's actions and
// timers run on the director's action manager and main scheduler.
class KSNode : public KSObject {
public:
    // Tag of a node that was given none.
    static constexpr int kInvalidTag = -1;

    KSNode();
    ~KSNode() override;

    static KSNode* create();
    virtual bool init();

    // z-order and arrival order decide the drawing order among siblings.
    virtual void setZOrder(int z);
    virtual void _setZOrder(int z) { m_nZOrder = z; }
    virtual int getZOrder() const { return m_nZOrder; }
    virtual void setOrderOfArrival(uint32_t order) { m_uOrderOfArrival = order; }
    virtual uint32_t getOrderOfArrival() const { return m_uOrderOfArrival; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    virtual bool isVisible() const { return m_bVisible; }
    virtual int getTag() const { return m_nTag; }
    virtual void setTag(int tag) { m_nTag = tag; }
    virtual void* getUserData() const { return m_pUserData; }
    virtual void setUserData(void* data) { m_pUserData = data; }

    // Children.
    virtual void addChild(KSNode* child);
    virtual void addChild(KSNode* child, int zOrder);
    virtual void addChild(KSNode* child, int zOrder, int tag);
    virtual KSNode* getChildByTag(int tag);
    virtual KSArray* getChildren() const { return m_pChildren; }
    virtual void setParent(KSNode* parent) { m_pParent = parent; }
    virtual KSNode* getParent() const { return m_pParent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(KSNode* child);
    virtual void removeChild(KSNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(KSNode* child, int zOrder);
    virtual void sortAllChildren();

    // Life cycle: entering runs children first, exiting the node first.
    virtual bool isRunning() const { return m_bRunning; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();

    // Drawing: children with negative z, the node itself, then the rest.
    virtual void draw();
    virtual void visit();

    // Actions, forwarded to the action manager with this node as target.
    virtual void setActionManager(KSActionManager* manager);
    virtual KSActionManager* getActionManager() const { return m_pActionManager; }
    KSAction* runAction(KSAction* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    KSAction* getActionByTag(int tag);

    // Timers, forwarded to the scheduler; a node not running schedules paused.
    virtual void setScheduler(KSScheduler* scheduler);
    virtual KSScheduler* getScheduler() const { return m_pScheduler; }
    void scheduleUpdate();
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    void detachChild(KSNode* child, bool cleanup);

    int m_nZOrder = 0;
    KSArray* m_pChildren = nullptr;
    KSNode* m_pParent = nullptr;  // not retained
    int m_nTag = kInvalidTag;
    void* m_pUserData = nullptr;
    uint32_t m_uOrderOfArrival = 0;
    KSScheduler* m_pScheduler = nullptr;
    KSActionManager* m_pActionManager = nullptr;
    bool m_bRunning = false;
    bool m_bVisible = true;
    bool m_bReorderChildDirty = false;
};

} // namespace kestrel
