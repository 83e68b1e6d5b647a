#pragma once

#include "base/KSAffineTransform.h"
#include "base/KSComponentOwner.h"
#include "base/KSObject.h"
#include "base/KSPoint.h"
#include "base/KSRect.h"
#include "base/KSSize.h"
#include "core/KSTimer.h"

#include <cstdint>

namespace kestrel {

class KSAction;
class KSActionManager;
class KSArray;
class KSCamera;
class KSComponent;
class KSComponentContainer;
class KSGLProgram;
class KSScheduler;
class KSTouch;

// An element of the scene graph: position, anchor, size, scale, rotation and
// skew with a cached transform into the parent's space; z-ordered children; a
// tag and user data; the enter/exit/cleanup life cycle; and the handle
// through which the node's actions and timers run on the director's action
// manager and main scheduler.
class KSNode : public KSObject, public KSComponentOwner {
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
    // Written as the z translation of the node's GL matrix only.
    virtual void setVertexZ(float z) { m_fVertexZ = z; }
    virtual float getVertexZ() const { return m_fVertexZ; }

    // Geometry. Setters of position, rotation, scale and skew mark the
    // transform dirty.
    virtual void setScaleX(float scale);
    virtual float getScaleX() const { return m_fScaleX; }
    virtual void setScaleY(float scale);
    virtual float getScaleY() const { return m_fScaleY; }
    virtual void setScale(float scale);
    // The X scale.
    virtual float getScale() const { return m_fScaleX; }
    virtual void setPosition(const KSPoint& position);
    virtual const KSPoint& getPosition() const { return m_obPosition; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return m_obPosition.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return m_obPosition.y; }
    virtual void setSkewX(float degrees);
    virtual float getSkewX() const { return m_fSkewX; }
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const { return m_fSkewY; }
    // Normalised: (0, 0) lower left, (1, 1) upper right. Changes within the
    // float epsilon are ignored.
    virtual void setAnchorPoint(const KSPoint& anchor);
    virtual const KSPoint& getAnchorPoint() const { return m_obAnchorPoint; }
    virtual const KSPoint& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const KSSize& size);
    virtual const KSSize& getContentSize() const { return m_obContentSize; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    virtual bool isVisible() const { return m_bVisible; }
    // Degrees, clockwise. Equal X and Y rotate; different ones shear.
    virtual void setRotation(float degrees);
    // The X rotation.
    virtual float getRotation() const { return m_fRotationX; }
    virtual void setRotationX(float degrees);
    virtual float getRotationX() const { return m_fRotationX; }
    virtual void setRotationY(float degrees);
    virtual float getRotationY() const { return m_fRotationY; }
    virtual void setOrderOfArrival(uint32_t order) { m_uOrderOfArrival = order; }
    virtual uint32_t getOrderOfArrival() const { return m_uOrderOfArrival; }
    virtual void setGLServerState(uint32_t state) { m_uGLServerState = state; }
    virtual uint32_t getGLServerState() const { return m_uGLServerState; }
    // When set, the position places the lower-left corner, not the anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }

    // Children. A child must be non-null and without a parent.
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

    virtual int getTag() const { return m_nTag; }
    virtual void setTag(int tag) { m_nTag = tag; }
    virtual void* getUserData() const { return m_pUserData; }
    virtual void setUserData(void* data) { m_pUserData = data; }
    // Retained.
    virtual KSObject* getUserObject() const { return m_pUserObject; }
    virtual void setUserObject(KSObject* object);
    // The program drawing nodes use; retained.
    virtual KSGLProgram* getShaderProgram() const { return m_pShaderProgram; }
    virtual void setShaderProgram(KSGLProgram* program);

    // Life cycle: entering runs children first, exiting the node first.
    virtual bool isRunning() const { return m_bRunning; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Drops this subtree's actions and timers for good.
    virtual void cleanup();

    // Drawing: children with negative z, the node itself, then the rest, all
    // under the node's transform on the modelview stack.
    virtual void draw();
    virtual void visit();
    // Made on first use; located after the node's transform in every visit.
    virtual KSCamera* getCamera();
    // Multiplies this node's transform onto the modelview top.
    void transform();
    // The ancestors' transforms, root first.
    void transformAncestors();

    // Actions, forwarded to the action manager with this node as target.
    virtual void setActionManager(KSActionManager* manager);
    virtual KSActionManager* getActionManager() const { return m_pActionManager; }
    // Waits, paused, while the node is not running.
    KSAction* runAction(KSAction* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    KSAction* getActionByTag(int tag);

    // Timers, forwarded to the scheduler; a node not running schedules paused.
    virtual void setScheduler(KSScheduler* scheduler);
    virtual KSScheduler* getScheduler() const { return m_pScheduler; }
    void scheduleUpdate() override;
    void unscheduleUpdate() override;
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    // Per-frame hook; the base updates the node's components.
    void update(float dt) override;

    // Transforms, computed in single precision. The local one and its inverse
    // are cached until a geometry setter runs; the world ones never are.
    virtual void updateTransform();
    virtual KSAffineTransform nodeToParentTransform();
    virtual KSAffineTransform parentToNodeTransform();
    virtual KSAffineTransform nodeToWorldTransform();
    virtual KSAffineTransform worldToNodeTransform();
    KSPoint convertToNodeSpace(const KSPoint& worldPoint);
    // The touch's GL location in this node's space.
    KSPoint convertTouchToNodeSpace(KSTouch* touch);
    // The node's axis-aligned box in its parent's space.
    KSRect boundingBox();

    // Components, updated with the node every frame.
    virtual bool addComponent(KSComponent* component);
    virtual bool removeComponent(const char* name);
    virtual void removeAllComponents();

protected:
    void detachChild(KSNode* child, bool cleanup);
    void markTransformDirty();

    float m_fRotationX = 0.0f;
    float m_fRotationY = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fVertexZ = 0.0f;
    KSPoint m_obPosition;
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    KSPoint m_obAnchorPointInPoints;
    KSPoint m_obAnchorPoint;
    KSSize m_obContentSize;
    KSAffineTransform m_sTransform = KSAffineTransformIdentity;
    KSAffineTransform m_sInverse = KSAffineTransformIdentity;
    int m_nZOrder = 0;
    KSArray* m_pChildren = nullptr;
    KSNode* m_pParent = nullptr;  // not retained
    int m_nTag = kInvalidTag;
    void* m_pUserData = nullptr;
    KSObject* m_pUserObject = nullptr;
    KSCamera* m_pCamera = nullptr;
    KSGLProgram* m_pShaderProgram = nullptr;
    uint32_t m_uGLServerState = 0;
    uint32_t m_uOrderOfArrival = 0;
    KSScheduler* m_pScheduler = nullptr;
    KSActionManager* m_pActionManager = nullptr;
    bool m_bRunning = false;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
    KSComponentContainer* m_pComponentContainer = nullptr;
};

} // namespace kestrel
