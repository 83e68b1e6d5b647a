#include "core/KSWheelDispatcher.h"

#include "core/KSWheelDelegate.h"

#include <algorithm>

namespace kestrel {

KSWheelDispatcher* KSWheelDispatcher::sharedDispatcher()
{
    // Never destroyed: layers may leave the dispatcher during static destruction at exit.
    static KSWheelDispatcher* const dispatcher = new KSWheelDispatcher();
    return dispatcher;
}

void KSWheelDispatcher::addDelegate(KSWheelDelegate* delegate)
{
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void KSWheelDispatcher::removeDelegate(KSWheelDelegate* delegate)
{
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool KSWheelDispatcher::dispatchWheel(const KSPoint& location, float lines)
{
    // A copy: a delegate may remove itself or others while it handles the turn.
    const std::vector<KSWheelDelegate*> delegates = m_delegates;
    for (auto delegate = delegates.rbegin(); delegate != delegates.rend(); ++delegate) {
        if (std::find(m_delegates.begin(), m_delegates.end(), *delegate) == m_delegates.end())
            continue;
        if ((*delegate)->wheelScrolled(location, lines))
            return true;
    }
    return false;
}

} // namespace kestrel
