/*
 * Records a touch's successive view positions, keeping the previous one and the first one ever
 * seen, and converts the current one to GL coordinates through the shared director.
 */
#include "core/KSTouch.h"

#include "core/KSDirector.h"

namespace kestrel {

void KSTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    m_prevPoint = m_point;
    m_point = KSPoint(x, y);
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

KSPoint KSTouch::getLocation() const
{
    return KSDirector::sharedDirector()->convertToGL(m_point);
}

} // namespace kestrel
