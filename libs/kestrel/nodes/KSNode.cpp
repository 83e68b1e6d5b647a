/*
 * Implements the scene-graph node: a transform built from position, anchor, scale, rotation and
 * skew, a children array sorted by z-order and arrival, and the hooks that start and stop a node's
 * scheduled callbacks and actions. Adding and removing children drive onEnter, onExit and cleanup
 * when the parent is running, and those hooks recurse down the tree. visit draws negative-z
 * children, then the node, then the rest, inside a pushed matrix built from nodeToParentTransform.
 * Each geometry setter marks the transform and its inverse dirty; both are recomputed lazily on
 * next use.
 */
#include "nodes/KSNode.h"

#include "actions/KSAction.h"
#include "base/KSArray.h"
#include "base/KSComponentContainer.h"
#include "base/KSMacros.h"
#include "core/KSActionManager.h"
#include "core/KSCamera.h"
#include "core/KSDirector.h"
#include "core/KSMainThread.h"
#include "core/KSScheduler.h"
#include "core/KSTouch.h"
#include "math/mxGLMatrix.h"
#include "textures/KSGLProgram.h"

#include <cmath>

namespace kestrel {

namespace {
// Handed to each child as it is added or reordered; equal z keeps this order.
uint32_t s_globalOrderOfArrival = 1;

// Degrees to radians as the transform uses it, in single precision.
constexpr float kRadiansPerDegree = 0.017453292f;

// Unchecked cast: the children array only receives nodes through addChild.
KSNode* childAt(KSArray* children, uint32_t index)
{
    return static_cast<KSNode*>(children->objectAtIndex(index));
}

// Calls f on each child from the first, stopping at an empty slot. The count
// is read again on every step: a callback may change the list.
template <class F>
void forEachChild(KSArray* children, F f)
{
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        KSNode* child = childAt(children, i);
        if (!child)
            break;
        f(child);
    }
}
} // namespace

KSNode::KSNode()
{
    // Each node retains the director's action manager and scheduler and releases both in its
    // destructor.
    KSDirector* director = KSDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    m_pActionManager->retain();
    m_pScheduler = director->getScheduler();
    m_pScheduler->retain();
    m_pComponentContainer = new KSComponentContainer(this);
}

KSNode::~KSNode()
{
    // Emptying the container unschedules the update: the scheduler must still be held.
    m_pComponentContainer->removeAll();
    KS_SAFE_DELETE(m_pComponentContainer);
    KS_SAFE_RELEASE(m_pActionManager);
    KS_SAFE_RELEASE(m_pScheduler);
    KS_SAFE_RELEASE(m_pUserObject);
    KS_SAFE_RELEASE(m_pCamera);
    KS_SAFE_RELEASE(m_pShaderProgram);
    // Each child's parent pointer is cleared before the array goes, so no child keeps pointing to
    // this node.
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

void KSNode::markTransformDirty()
{
    // Both caches go stale together; parentToNodeTransform recomputes the inverse only when its
    // own flag is set.
    m_bTransformDirty = true;
    m_bInverseDirty = true;
}

// A parented node is reordered through its parent, which also hands it a fresh arrival number,
// placing it last among equal z.
void KSNode::setZOrder(int z)
{
    // The parent compares the new z with the stored one, so it stores it.
    if (m_pParent)
        m_pParent->reorderChild(this, z);
    else
        _setZOrder(z);
}

void KSNode::setScaleX(float scale)
{
    m_fScaleX = scale;
    markTransformDirty();
}

void KSNode::setScaleY(float scale)
{
    m_fScaleY = scale;
    markTransformDirty();
}

void KSNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}

void KSNode::setPosition(const KSPoint& position)
{
    m_obPosition = position;
    markTransformDirty();
}

void KSNode::setPosition(float x, float y)
{
    setPosition(KSPoint(x, y));
}

void KSNode::getPosition(float* x, float* y) const
{
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void KSNode::setPositionX(float x)
{
    setPosition(KSPoint(x, m_obPosition.y));
}

void KSNode::setPositionY(float y)
{
    setPosition(KSPoint(m_obPosition.x, y));
}

void KSNode::setSkewX(float degrees)
{
    m_fSkewX = degrees;
    markTransformDirty();
}

void KSNode::setSkewY(float degrees)
{
    m_fSkewY = degrees;
    markTransformDirty();
}

void KSNode::setAnchorPoint(const KSPoint& anchor)
{
    // An unchanged anchor keeps the cached transform.
    if (anchor.equals(m_obAnchorPoint))
        return;
    m_obAnchorPoint = anchor;
    // Anchor in points: anchor (0.5, 0.5) on a 200×100 node gives (100, 50).
    m_obAnchorPointInPoints =
        KSPoint(m_obContentSize.width * anchor.x, m_obContentSize.height * anchor.y);
    markTransformDirty();
}

void KSNode::setContentSize(const KSSize& size)
{
    if (size.equals(m_obContentSize))
        return;
    m_obContentSize = size;
    // Recomputed because the anchor in points scales with the size.
    m_obAnchorPointInPoints =
        KSPoint(size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y);
    markTransformDirty();
}

void KSNode::setRotation(float degrees)
{
    // Sets both axes; unequal X and Y rotations give a skewing matrix in nodeToParentTransform.
    m_fRotationX = m_fRotationY = degrees;
    markTransformDirty();
}

void KSNode::setRotationX(float degrees)
{
    m_fRotationX = degrees;
    markTransformDirty();
}

void KSNode::setRotationY(float degrees)
{
    m_fRotationY = degrees;
    markTransformDirty();
}

void KSNode::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == m_bIgnoreAnchorPointForPosition)
        return;
    m_bIgnoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void KSNode::setUserObject(KSObject* object)
{
    KS_SAFE_RETAIN(object);
    KS_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = object;
}

void KSNode::setShaderProgram(KSGLProgram* program)
{
    KS_SAFE_RETAIN(program);
    KS_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

void KSNode::addChild(KSNode* child)
{
    if (!KS_CHECK(child != nullptr, "addChild: child is null"))
        return;
    addChild(child, child->getZOrder(), child->getTag());
}

void KSNode::addChild(KSNode* child, int zOrder)
{
    if (!KS_CHECK(child != nullptr, "addChild: child is null"))
        return;
    addChild(child, zOrder, child->getTag());
}

void KSNode::addChild(KSNode* child, int zOrder, int tag)
{
    if (!KS_CHECK(child != nullptr, "addChild: child is null"))
        return;
    // A node in two children arrays would keep a dangling parent pointer.
    if (!KS_CHECK(child->m_pParent == nullptr, "addChild: child already has a parent"))
        return;
    KSMainThread::checkFrameStateChange(KSMainThread::kAddChild);
    if (!m_pChildren) {
        // Created lazily, so a leaf node never allocates an array.
        m_pChildren = new KSArray(4);
    }
    // New children are appended unsorted; the flag makes the next visit sort them.
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // Arrival numbers grow with every add and reorder across all nodes, so among equal z the later
    // child draws later.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // A child added to a running parent enters at once, resuming its paused schedules and actions.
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
    // Only direct children are removed; null or a foreign node is ignored.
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
    KSMainThread::checkFrameStateChange(KSMainThread::kRemoveChild);
    // Exit callbacks run while the child is still parented and in the array; it is unparented
    // before leaving the array.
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
    KSMainThread::checkFrameStateChange(KSMainThread::kRemoveChild);
    // Exit and cleanup callbacks may remove siblings: walk a retained copy,
    // skipping children that a callback already took away.
    KSArray* children = new KSArray(m_pChildren->count());
    for (uint32_t i = 0; i < m_pChildren->count(); ++i)
        children->addObject(m_pChildren->objectAtIndex(i));
    for (uint32_t i = 0; i < children->count(); ++i) {
        KSNode* child = childAt(children, i);
        if (child->m_pParent != this)
            continue;
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    // Children a callback added meanwhile stay; the rest go, last first.
    for (uint32_t i = children->count(); i-- > 0;) {
        KSNode* child = childAt(children, i);
        if (child->m_pParent != this)
            m_pChildren->removeObject(child, true);
    }
    children->release();
}

void KSNode::reorderChild(KSNode* child, int zOrder)
{
    // Only marks the order; sorting waits for the next visit.
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void KSNode::sortAllChildren()
{
    if (!m_bReorderChildDirty || !m_pChildren)
        return;
    // Sorts the array's storage in place.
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
    // Children enter first, then this node resumes and is marked running.
    forEachChild(m_pChildren, [](KSNode* child) { child->onEnter(); });
    // Resumes callbacks and actions that runAction and schedule queued paused while the node was
    // not running.
    resumeSchedulerAndActions();
    m_bRunning = true;
}

void KSNode::onEnterTransitionDidFinish()
{
    forEachChild(m_pChildren, [](KSNode* child) { child->onEnterTransitionDidFinish(); });
}

void KSNode::onExitTransitionDidStart()
{
    forEachChild(m_pChildren, [](KSNode* child) { child->onExitTransitionDidStart(); });
}

void KSNode::onExit()
{
    // Mirrors onEnter: this node pauses and stops running before its children exit.
    pauseSchedulerAndActions();
    m_bRunning = false;
    forEachChild(m_pChildren, [](KSNode* child) { child->onExit(); });
}

void KSNode::cleanup()
{
    KSMainThread::checkFrameStateChange(KSMainThread::kCleanup);
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(m_pChildren, [](KSNode* child) { child->cleanup(); });
}

void KSNode::draw() {}

void KSNode::visit()
{
    // A hidden node skips its whole subtree and keeps its arrival number.
    if (!m_bVisible)
        return;
    mxGLPushMatrix();
    transform();

    uint32_t i = 0;
    if (m_pChildren && m_pChildren->count() > 0) {
        // Sorting first makes the split below hold: every negative z precedes the node's own draw.
        sortAllChildren();
        for (; i < m_pChildren->count(); ++i) {
            KSNode* child = childAt(m_pChildren, i);
            // Stops at the first non-negative z; the array being sorted, the rest draw after the
            // node. With z -1, 0, 2, the -1 child draws, then the node, then 0 and 2.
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
    // The node's arrival number returns to zero once drawn; a later reorder hands out a new one.
    m_uOrderOfArrival = 0;
    mxGLPopMatrix();
}

void KSNode::transform()
{
    mxMat4 matrix;
    KSAffineTransformToGLMatrix(nodeToParentTransform(), matrix.mat);
    // Element 14 is the z translation of the column-major 4×4 matrix, carrying the vertex z.
    matrix.mat[14] = m_fVertexZ;
    mxGLMultMatrix(&matrix);

    if (m_pCamera) {
        const float ax = m_obAnchorPointInPoints.x;
        const float ay = m_obAnchorPointInPoints.y;
        // The camera is placed around the anchor: translate to it, locate, translate back; a zero
        // anchor skips the translations.
        if (ax == 0.0f && ay == 0.0f) {
            m_pCamera->locate();
        } else {
            mxGLTranslatef(ax, ay, 0.0f);
            m_pCamera->locate();
            mxGLTranslatef(-ax, -ay, 0.0f);
        }
    }
}

KSCamera* KSNode::getCamera()
{
    // Created on first request; the destructor releases it.
    if (!m_pCamera)
        m_pCamera = new KSCamera();
    return m_pCamera;
}

void KSNode::transformAncestors()
{
    // Applies ancestors from the root down, leaving the matrix stack in this node's parent space.
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void KSNode::updateTransform()
{
    forEachChild(m_pChildren, [](KSNode* child) { child->updateTransform(); });
}

KSAffineTransform KSNode::nodeToParentTransform()
{
    if (!m_bTransformDirty)
        return m_sTransform;

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    // With the anchor ignored, its offset is added here and subtracted below, so the node's origin
    // lands at the position.
    if (m_bIgnoreAnchorPointForPosition) {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }

    float cx = 1.0f;
    float sx = 0.0f;
    float cy = 1.0f;
    float sy = 0.0f;
    // Unrotated nodes skip the trigonometry. X rotation feeds the second column and Y rotation the
    // first; equal angles give a plain rotation.
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
        cx = cosf(m_fRotationX * kRadiansPerDegree);
        sx = sinf(-m_fRotationX * kRadiansPerDegree);
        cy = cosf(m_fRotationY * kRadiansPerDegree);
        sy = sinf(-m_fRotationY * kRadiansPerDegree);
    }

    const bool needsSkew = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
    const float ax = m_obAnchorPointInPoints.x;
    const float ay = m_obAnchorPointInPoints.y;
    const bool hasAnchor = !m_obAnchorPointInPoints.equals(KSPointZero);

    // Without skew the scaled, rotated anchor is folded into the translation. At scale 1, no
    // rotation, anchor (50, 25) and position (100, 100), the translation becomes (50, 75).
    if (!needsSkew && hasAnchor) {
        x += cy * -ax * m_fScaleX + -sx * -ay * m_fScaleY;
        y += sy * -ax * m_fScaleX + cx * -ay * m_fScaleY;
    }

    m_sTransform = KSAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY,
                                         cx * m_fScaleY, x, y);

    // With skew, the skew matrix is combined with the rotation-scale matrix and the anchor is
    // removed afterwards by a translation, so the offset passes through the skew too.
    if (needsSkew) {
        const KSAffineTransform skew =
            KSAffineTransformMake(1.0f, tanf(m_fSkewY * kRadiansPerDegree),
                                  tanf(m_fSkewX * kRadiansPerDegree), 1.0f, 0.0f, 0.0f);
        m_sTransform = KSAffineTransformConcat(skew, m_sTransform);
        if (hasAnchor)
            m_sTransform = KSAffineTransformTranslate(m_sTransform, -ax, -ay);
    }

    m_bTransformDirty = false;
    return m_sTransform;
}

KSAffineTransform KSNode::parentToNodeTransform()
{
    // The inverse has its own flag, so it is inverted once after each change and then reused.
    if (m_bInverseDirty) {
        m_sInverse = KSAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

KSAffineTransform KSNode::nodeToWorldTransform()
{
    KSAffineTransform result = nodeToParentTransform();
    // Concatenates outward from this node to the root; nothing is cached, so each call walks the
    // whole chain.
    for (KSNode* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->getParent())
        result = KSAffineTransformConcat(result, ancestor->nodeToParentTransform());
    return result;
}

KSAffineTransform KSNode::worldToNodeTransform()
{
    return KSAffineTransformInvert(nodeToWorldTransform());
}

KSPoint KSNode::convertToNodeSpace(const KSPoint& worldPoint)
{
    return KSPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

KSPoint KSNode::convertTouchToNodeSpace(KSTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

KSRect KSNode::boundingBox()
{
    // The content rectangle through the local transform, giving the box in the parent's space.
    const KSRect rect(0.0f, 0.0f, m_obContentSize.width, m_obContentSize.height);
    return KSRectApplyAffineTransform(rect, nodeToParentTransform());
}

void KSNode::setActionManager(KSActionManager* manager)
{
    if (manager == m_pActionManager)
        return;
    // Actions are stopped in the old manager first, since the new one does not hold them.
    stopAllActions();
    KS_SAFE_RETAIN(manager);
    KS_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = manager;
}

KSAction* KSNode::runAction(KSAction* action)
{
    if (!KS_CHECK(action != nullptr, "runAction: action is null"))
        return nullptr;
    // A node not yet running adds its actions paused; onEnter resumes them.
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
    // Selectors are unscheduled from the old scheduler before it is replaced.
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
    // A null selector is ignored.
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

void KSNode::update(float dt)
{
    // Components tick only when the container holds any.
    if (!m_pComponentContainer->isEmpty())
        m_pComponentContainer->visit(dt);
}

bool KSNode::addComponent(KSComponent* component)
{
    return m_pComponentContainer->add(component);
}

bool KSNode::removeComponent(const char* name)
{
    return m_pComponentContainer->remove(name);
}

void KSNode::removeAllComponents()
{
    m_pComponentContainer->removeAll();
}

} // namespace kestrel
