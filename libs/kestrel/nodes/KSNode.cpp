#include "nodes/KSNode.h"

#include "actions/KSAction.h"
#include "base/KSArray.h"
#include "base/KSMacros.h"
#include "core/KSActionManager.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"

namespace kestrel {

namespace {
// Handed to each child as it is added or reordered; equal z keeps this order.
uint32_t s_globalOrderOfArrival = 1;

KSNode* childAt(KSArray* children, uint32_t index)
{
    return static_cast<KSNode*>(children->objectAtIndex(index));
}
} // namespace

KSNode::KSNode()
{
    KSDirector* director = KSDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    m_pActionManager->retain();
    m_pScheduler = director->getScheduler();
    m_pScheduler->retain();
}

KSNode::~KSNode()
{
    KS_SAFE_RELEASE(m_pActionManager);
    KS_SAFE_RELEASE(m_pScheduler);
    if (m_pChildren) {
        for (uint32_t i = 0; i < m_pChildren->count(); ++i) {
            KSNode* child = childAt(m_pChildren, i);
            if (!child)
                break;
            child->setParent(nullptr);
        }
    }
    KS_SAFE_RELEASE(m_pChildren);
}

KSNode* KSNode::create()
{
    KSNode* node = new KSNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool KSNode::init()
{
    return true;
}

void KSNode::setZOrder(int z)
{
    _setZOrder(z);
    if (m_pParent)
        m_pParent->reorderChild(this, z);
}

void KSNode::addChild(KSNode* child)
{
    addChild(child, child->getZOrder(), child->getTag());
}

void KSNode::addChild(KSNode* child, int zOrder)
{
    addChild(child, zOrder, child->getTag());
}

void KSNode::addChild(KSNode* child, int zOrder, int tag)
{
    if (!KS_CHECK(child != nullptr, "addChild: child is null"))
        return;
    if (!m_pChildren) {
        m_pChildren = new KSArray(4);
    }
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

KSNode* KSNode::getChildByTag(int tag)
{
    if (!m_pChildren)
        return nullptr;
    for (uint32_t i = 0; i < m_pChildren->count(); ++i) {
        KSNode* child = childAt(m_pChildren, i);
        if (child && child->m_nTag == tag)
            return child;
    }
    return nullptr;
}

void KSNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void KSNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void KSNode::removeChild(KSNode* child)
{
    removeChild(child, true);
}

void KSNode::removeChild(KSNode* child, bool cleanup)
{
    if (!m_pChildren || !m_pChildren->containsObject(child))
        return;
    detachChild(child, cleanup);
}

void KSNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void KSNode::removeChildByTag(int tag, bool cleanup)
{
    if (KSNode* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void KSNode::detachChild(KSNode* child, bool cleanup)
{
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    m_pChildren->removeObject(child, true);
}

void KSNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void KSNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren || m_pChildren->count() == 0)
        return;
    // Exit and cleanup callbacks may remove siblings: walk a retained copy.
    KSArray* children = new KSArray(m_pChildren->count());
    for (uint32_t i = 0; i < m_pChildren->count(); ++i)
        children->addObject(m_pChildren->objectAtIndex(i));
    for (uint32_t i = 0; i < children->count(); ++i) {
        KSNode* child = childAt(children, i);
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    m_pChildren->removeAllObjects();
    children->release();
}

void KSNode::reorderChild(KSNode* child, int zOrder)
{
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void KSNode::sortAllChildren()
{
    if (!m_bReorderChildDirty || !m_pChildren)
        return;
    KSObject** block = m_pChildren->data->block;
    const uint32_t count = m_pChildren->count();
    // Stable insertion sort by (z, order of arrival).
    for (uint32_t i = 1; i < count; ++i) {
        KSNode* moving = static_cast<KSNode*>(block[i]);
        uint32_t j = i;
        while (j > 0) {
            KSNode* earlier = static_cast<KSNode*>(block[j - 1]);
            const bool goesBefore =
                moving->m_nZOrder < earlier->m_nZOrder ||
                (moving->m_nZOrder == earlier->m_nZOrder &&
                 moving->m_uOrderOfArrival < earlier->m_uOrderOfArrival);
            if (!goesBefore)
                break;
            block[j] = block[j - 1];
            --j;
        }
        block[j] = moving;
    }
    m_bReorderChildDirty = false;
}

void KSNode::onEnter()
{
    for (uint32_t i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        KSNode* child = childAt(m_pChildren, i);
        if (!child)
            break;
        child->onEnter();
    }
    resumeSchedulerAndActions();
    m_bRunning = true;
}

void KSNode::onEnterTransitionDidFinish()
{
    for (uint32_t i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        KSNode* child = childAt(m_pChildren, i);
        if (!child)
            break;
        child->onEnterTransitionDidFinish();
    }
}

void KSNode::onExitTransitionDidStart()
{
    for (uint32_t i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        KSNode* child = childAt(m_pChildren, i);
        if (!child)
            break;
        child->onExitTransitionDidStart();
    }
}

void KSNode::onExit()
{
    pauseSchedulerAndActions();
    m_bRunning = false;
    for (uint32_t i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        KSNode* child = childAt(m_pChildren, i);
        if (!child)
            break;
        child->onExit();
    }
}

void KSNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    for (uint32_t i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        KSNode* child = childAt(m_pChildren, i);
        if (!child)
            break;
        child->cleanup();
    }
}

void KSNode::draw() {}

void KSNode::visit()
{
    if (!m_bVisible)
        return;
    uint32_t i = 0;
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        for (; i < m_pChildren->count(); ++i) {
            KSNode* child = childAt(m_pChildren, i);
            if (!child || child->m_nZOrder >= 0)
                break;
            child->visit();
        }
        draw();
        for (; i < m_pChildren->count(); ++i) {
            if (KSNode* child = childAt(m_pChildren, i))
                child->visit();
        }
    } else {
        draw();
    }
    m_uOrderOfArrival = 0;
}

void KSNode::setActionManager(KSActionManager* manager)
{
    if (manager == m_pActionManager)
        return;
    stopAllActions();
    KS_SAFE_RETAIN(manager);
    KS_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = manager;
}

KSAction* KSNode::runAction(KSAction* action)
{
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void KSNode::stopAllActions()
{
    m_pActionManager->removeAllActionsFromTarget(this);
}

void KSNode::stopActionByTag(int tag)
{
    m_pActionManager->removeActionByTag(tag, this);
}

KSAction* KSNode::getActionByTag(int tag)
{
    return m_pActionManager->getActionByTag(tag, this);
}

void KSNode::setScheduler(KSScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
        return;
    unscheduleAllSelectors();
    KS_SAFE_RETAIN(scheduler);
    KS_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = scheduler;
}

void KSNode::scheduleUpdate()
{
    m_pScheduler->scheduleUpdateForTarget(this, 0, !m_bRunning);
}

void KSNode::unscheduleUpdate()
{
    m_pScheduler->unscheduleUpdateForTarget(this);
}

void KSNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f);
}

void KSNode::schedule(SEL_SCHEDULE selector, float interval)
{
    m_pScheduler->scheduleSelector(selector, this, interval, kKSRepeatForever, 0.0f, !m_bRunning);
}

void KSNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector)
        m_pScheduler->unscheduleSelector(selector, this);
}

void KSNode::unscheduleAllSelectors()
{
    m_pScheduler->unscheduleAllForTarget(this);
}

void KSNode::pauseSchedulerAndActions()
{
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

void KSNode::resumeSchedulerAndActions()
{
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

} // namespace kestrel
