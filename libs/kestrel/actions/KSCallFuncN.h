#pragma once

#include "actions/KSCallFunc.h"
#include "base/TypeInfo.h"

namespace kestrel {

// Calls a member function with the node the action runs on.
class KSCallFuncN : public KSCallFunc, public TypeInfo {
public:
    static KSCallFuncN* create(KSObject* selectorTarget, SEL_CallFuncN callback);

    int32_t getClassTypeInfo() override;
    using KSCallFunc::initWithTarget;
    virtual bool initWithTarget(KSObject* selectorTarget, SEL_CallFuncN callback);

    void execute() override;
    KSObject* copyWithZone(KSZone* zone) override;

protected:
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

} // namespace kestrel
