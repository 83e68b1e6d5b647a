#include "base/KSComponentContainer.h"

#include "base/KSComponent.h"
#include "base/KSComponentOwner.h"
#include "base/KSDictionary.h"

#include <vector>

namespace kestrel {

KSComponentContainer::KSComponentContainer(KSComponentOwner* owner) : m_pOwner(owner) {}

KSComponentContainer::~KSComponentContainer()
{
    if (!m_pComponents) {
        return;
    }
    // Components someone else still holds must not point at the dead node.
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(m_pComponents, element)
    {
        static_cast<KSComponent*>(element->getObject())->setOwner(nullptr);
    }
    m_pComponents->release();
}

KSComponent* KSComponentContainer::get(const char* name) const
{
    if (!name || !m_pComponents) {
        return nullptr;
    }
    return dynamic_cast<KSComponent*>(m_pComponents->objectForKey(name));
}

bool KSComponentContainer::add(KSComponent* component)
{
    if (!component) {
        return false;
    }
    if (!m_pComponents) {
        m_pComponents = new KSDictionary();
        if (m_pOwner) {
            m_pOwner->scheduleUpdate();
        }
    }
    if (m_pComponents->objectForKey(component->getName())) {
        return false;
    }
    component->setOwner(m_pOwner);
    m_pComponents->setObject(component, component->getName());
    component->onEnter();
    return true;
}

bool KSComponentContainer::remove(const char* name)
{
    KSComponent* component = get(name);
    if (!component) {
        return false;
    }
    // Our own reference keeps the component alive through onExit; the
    // dictionary's is the one given up.
    component->retain();
    component->onExit();
    component->setOwner(nullptr);
    m_pComponents->removeObjectForKey(name);
    component->release();
    return true;
}

void KSComponentContainer::removeAll()
{
    if (!m_pComponents) {
        return;
    }
    // Always the first entry: onExit may remove other components too.
    while (KSDictElement* element = m_pComponents->firstElement()) {
        auto* component = static_cast<KSComponent*>(element->getObject());
        component->retain();
        m_pComponents->removeObjectForElement(element);
        component->onExit();
        component->setOwner(nullptr);
        component->release();
    }
    if (m_pOwner) {
        m_pOwner->unscheduleUpdate();
    }
}

void KSComponentContainer::visit(float dt)
{
    if (isEmpty()) {
        return;
    }
    // A snapshot, so that an update may add or remove components safely.
    std::vector<KSObject*> components;
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(m_pComponents, element)
    {
        element->getObject()->retain();
        components.push_back(element->getObject());
    }
    for (KSObject* component : components) {
        component->update(dt);
        component->release();
    }
}

bool KSComponentContainer::isEmpty() const
{
    return !m_pComponents || m_pComponents->count() == 0;
}

} // namespace kestrel
