#pragma once

#include "base/KSMacros.h"
#include "base/KSObject.h"

#include <string>

namespace kestrel {

class KSComponentOwner;

// A named behaviour attached to a node and updated once per frame with it.
class KSComponent : public KSObject {
public:
    KSComponent() = default;
    KS_CREATE_FUNC(KSComponent)
    virtual bool init() { return true; }

    // Called when the component joins and leaves a container.
    virtual void onEnter() {}
    virtual void onExit() {}

    const std::string& getName() const { return m_strName; }
    void setName(const std::string& name) { m_strName = name; }
    KSComponentOwner* getOwner() const { return m_pOwner; }
    void setOwner(KSComponentOwner* owner) { m_pOwner = owner; }

private:
    std::string m_strName;
    KSComponentOwner* m_pOwner = nullptr;
};

} // namespace kestrel
