#pragma once

#include "base/KSObject.h"

namespace kestrel {

class KSNode;

// The base of every action: started on a node, stepped once per frame by the
// action manager with the frame time, stopped and dropped once it is done.
class KSAction : public KSObject {
public:
    // Tag of an action that was given none.
    static constexpr int kInvalidTag = -1;

    KSAction() = default;
    ~KSAction() override = default;

    static KSAction* create();

    // Copies only the tag; subclasses copy their own fields on top.
    KSObject* copyWithZone(KSZone* zone) override;

    // Applies the state at progress t (0 start, 1 end).
    void update(float t) override;
    virtual bool isDone();
    virtual void startWithTarget(KSNode* target);
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);

    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    KSNode* getTarget() const { return m_pTarget; }
    void setTarget(KSNode* target) { m_pTarget = target; }
    // The node the action was last started with; stays set after stop().
    KSNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(KSNode* target) { m_pOriginalTarget = target; }

protected:
    KSNode* m_pOriginalTarget = nullptr;  // not retained
    KSNode* m_pTarget = nullptr;          // not retained
    int m_nTag = kInvalidTag;
};

} // namespace kestrel
