#pragma once

#include <string>

namespace kestrel {

class KSComponent;
class KSComponentOwner;
class KSDictionary;

// The named components of one node. The owner's per-frame update is switched
// on by the first add and off by removeAll.
class KSComponentContainer {
public:
    explicit KSComponentContainer(KSComponentOwner* owner);
    virtual ~KSComponentContainer();

    KSComponentContainer(const KSComponentContainer&) = delete;
    KSComponentContainer& operator=(const KSComponentContainer&) = delete;

    virtual KSComponent* get(const char* name) const;
    // False when the component is null or its name is taken.
    virtual bool add(KSComponent* component);
    virtual bool remove(const char* name);
    virtual void removeAll();
    // update(dt) on every component, in the order they were added.
    virtual void visit(float dt);

    bool isEmpty() const;

private:
    KSDictionary* m_pComponents = nullptr;
    KSComponentOwner* m_pOwner;
};

} // namespace kestrel
