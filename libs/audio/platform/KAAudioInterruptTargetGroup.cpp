/*
 * Groups interrupt targets so that one mute or enable switch reaches them all. A member takes the
 * group's current values when it is added. Later changes pass to every member in insertion order,
 * but only when the value actually changes. Members that are KSObject instances are retained on
 * add and released on removal or when the group is destroyed; other members are held by pointer
 * only.
 */
#include "platform/KAAudioInterruptTargetGroup.h"

#include <algorithm>

namespace KestrelAudio {
namespace platform {

KAAudioInterruptTargetGroup* KAAudioInterruptTargetGroup::create()
{
    KAAudioInterruptTargetGroup* group = new KAAudioInterruptTargetGroup();
    if (group->init()) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

// Only members that cast to KSObject are released, matching the retains that add made.
KAAudioInterruptTargetGroup::~KAAudioInterruptTargetGroup()
{
    for (KAAudioInterruptProtocol* child : m_children) {
        if (auto* object = dynamic_cast<kestrel::KSObject*>(child)) {
            object->release();
        }
    }
}

bool KAAudioInterruptTargetGroup::init()
{
    m_mute = false;
    m_enabled = true;
    m_children.reserve(32);
    return true;
}

void KAAudioInterruptTargetGroup::addAudioInterruptTarget(KAAudioInterruptProtocol* target)
{
    if (!target) {
        return;
    }
    // Applying the group's state before storing the member means a new member never lags behind a
    // switch made earlier.
    target->setMute(m_mute);
    target->setEnabled(m_enabled);
    // Members that are objects are retained while they belong to the group.
    if (auto* object = dynamic_cast<kestrel::KSObject*>(target)) {
        object->retain();
    }
    m_children.push_back(target);
}

void KAAudioInterruptTargetGroup::removeAudioInterruptTarget(KAAudioInterruptProtocol* target)
{
    // Only the first match is removed, so a target added twice stays a member until it is removed
    // twice, and each removal undoes one retain.
    const auto found = std::find(m_children.begin(), m_children.end(), target);
    if (found == m_children.end()) {
        return;
    }
    m_children.erase(found);
    if (auto* object = dynamic_cast<kestrel::KSObject*>(target)) {
        object->release();
    }
}

void KAAudioInterruptTargetGroup::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    for (KAAudioInterruptProtocol* child : m_children) {
        child->setMute(muteValue);
    }
}

void KAAudioInterruptTargetGroup::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    for (KAAudioInterruptProtocol* child : m_children) {
        child->setEnabled(enabledValue);
    }
}

} // namespace platform
} // namespace KestrelAudio
