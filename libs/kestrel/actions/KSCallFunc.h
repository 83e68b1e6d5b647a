#pragma once

#include "actions/KSActionInstant.h"

namespace kestrel {

class KSNode;

// Member functions of a KSObject subclass that call-function actions run.
typedef void (KSObject::*SEL_CallFunc)();
typedef void (KSObject::*SEL_CallFuncN)(KSNode*);
typedef void (KSObject::*SEL_CallFuncND)(KSNode*, void*);

#ifndef callfunc_selector
#define callfunc_selector(_SELECTOR) static_cast<::kestrel::SEL_CallFunc>(&_SELECTOR)
#endif
#ifndef callfuncN_selector
#define callfuncN_selector(_SELECTOR) static_cast<::kestrel::SEL_CallFuncN>(&_SELECTOR)
#endif
#ifndef callfuncND_selector
#define callfuncND_selector(_SELECTOR) static_cast<::kestrel::SEL_CallFuncND>(&_SELECTOR)
#endif

// Calls a member function of its selector target, which it keeps retained
// for as long as the action exists.
class KSCallFunc : public KSActionInstant {
public:
    KSCallFunc() = default;
    ~KSCallFunc() override;

    // A null callback makes an action that runs and calls nothing.
    static KSCallFunc* create(KSObject* selectorTarget, SEL_CallFunc callback);

    // Retains the new selector target (null allowed) and releases the old one.
    virtual bool initWithTarget(KSObject* selectorTarget);
    virtual void execute();

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;

protected:
    KSObject* m_pSelectorTarget = nullptr;
    int m_nScriptHandler = 0;
    SEL_CallFunc m_pCallFunc = nullptr;
};

} // namespace kestrel
