/*
 * Turns the target towards absolute X and Y angles. startWithTarget reduces the current rotation
 * modulo 360 and picks the shorter turn, and update interpolates from that reduced start.
 */
#include "actions/KSRotateTo.h"

#include "actions/KSActionCopy.h"
#include "nodes/KSNode.h"

#include <cmath>

namespace kestrel {
namespace {

// Start angle reduced into (-360, 360) and the short way to the destination.
void shortestTurn(float current, float destination, float& start, float& difference)
{
    // fmodf keeps the sign of the current angle, so -400 reduces to -40 and 400 reduces to 40.
    start = current > 0.0f ? fmodf(current, 360.0f) : fmodf(current, -360.0f);
    difference = destination - start;
    // A turn longer than half a circle goes the other way: from 350 to 10, the difference -340
    // becomes 20, ending at 370, which is the same heading as 10.
    if (difference > 180.0f) {
        difference -= 360.0f;
    }
    if (difference < -180.0f) {
        difference += 360.0f;
    }
}

} // namespace

KSRotateTo* KSRotateTo::create(float duration, float angle)
{
    // A single angle is the destination for both axes.
    return create(duration, angle, angle);
}

KSRotateTo* KSRotateTo::create(float duration, float angleX, float angleY)
{
    KSRotateTo* action = new KSRotateTo();
    action->initWithDuration(duration, angleX, angleY);
    action->autorelease();
    return action;
}

bool KSRotateTo::initWithDuration(float duration, float angleX, float angleY)
{
    KSActionInterval::initWithDuration(duration);
    m_fDestinationAngleX = angleX;
    m_fDestinationAngleY = angleY;
    return true;
}

KSObject* KSRotateTo::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSRotateTo* copy = ksCopyObjectFor<KSRotateTo>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    copy->initWithDuration(m_fDuration, m_fDestinationAngleX, m_fDestinationAngleY);
    return copy;
}

void KSRotateTo::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    // On the first update the rotation jumps to the reduced start, for example from 400 to 40,
    // which is the same heading.
    shortestTurn(target->getRotationX(), m_fDestinationAngleX, m_fStartAngleX, m_fDifferenceX);
    shortestTurn(target->getRotationY(), m_fDestinationAngleY, m_fStartAngleY, m_fDifferenceY);
}

void KSRotateTo::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    m_pTarget->setRotationX(m_fStartAngleX + m_fDifferenceX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fDifferenceY * t);
}

} // namespace kestrel
