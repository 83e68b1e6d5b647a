#pragma once

#include "actions/KSCallFuncN.h"

namespace kestrel {

// Calls a member function with the node the action runs on and a data
// pointer, which must stay valid until the callback ran.
class KSCallFuncND : public KSCallFuncN {
public:
    static KSCallFuncND* create(KSObject* selectorTarget, SEL_CallFuncND callback, void* data);

    using KSCallFuncN::initWithTarget;
    virtual bool initWithTarget(KSObject* selectorTarget, SEL_CallFuncND callback, void* data);

    void execute() override;
    KSObject* copyWithZone(KSZone* zone) override;

protected:
    SEL_CallFuncND m_pCallFuncND = nullptr;
    void* m_pData = nullptr;
};

} // namespace kestrel
