/*
 * Runs two retained actions together over the longer of their two durations. initWithTwoActions
 * pads the shorter action into a sequence with a delay, so both share one progress value. Start,
 * stop and update each pass on to both actions, first then second.
 */
#include "actions/KSSpawn.h"

#include "actions/KSActionCopy.h"
#include "actions/KSActionPairChain.h"
#include "actions/KSDelayTime.h"
#include "actions/KSSequence.h"
#include "base/KSMacros.h"

namespace kestrel {

KSSpawn::~KSSpawn()
{
    KS_SAFE_RELEASE(m_pOne);
    KS_SAFE_RELEASE(m_pTwo);
}

KSSpawn* KSSpawn::createWithTwoActions(KSFiniteTimeAction* one, KSFiniteTimeAction* two)
{
    if (one == nullptr || two == nullptr) {
        return nullptr;
    }
    KSSpawn* spawn = new KSSpawn();
    spawn->initWithTwoActions(one, two);
    spawn->autorelease();
    return spawn;
}

KSSpawn* KSSpawn::createFromList(KSFiniteTimeAction* const* actions, size_t count)
{
    return ksChainActionPairs<KSSpawn>(actions, count);
}

bool KSSpawn::initWithTwoActions(KSFiniteTimeAction* one, KSFiniteTimeAction* two)
{
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    // Example: durations of 2 and 5 give a spawn of 5 seconds.
    initWithDuration(d1 < d2 ? d2 : d1);

    if (d1 > d2) {
        // With 5 and 2, the second action becomes a sequence of itself and a 3-second delay. It
        // finishes at progress 0.4, and the delay then holds its end state.
        two = KSSequence::createWithTwoActions(two, KSDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = KSSequence::createWithTwoActions(one, KSDelayTime::create(d2 - d1));
    }
    // The padding sequences are autoreleased, so these retains keep them. Actions of equal
    // duration are stored without padding.
    one->retain();
    two->retain();
    KS_SAFE_RELEASE(m_pOne);
    KS_SAFE_RELEASE(m_pTwo);
    m_pOne = one;
    m_pTwo = two;
    return true;
}

KSObject* KSSpawn::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSSpawn* copy = ksCopyObjectFor<KSSpawn>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    // The copied children already have equal durations, so the copy adds no further padding.
    copy->initWithTwoActions(static_cast<KSFiniteTimeAction*>(m_pOne->copy()->autorelease()),
                             static_cast<KSFiniteTimeAction*>(m_pTwo->copy()->autorelease()));
    return copy;
}

void KSSpawn::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    m_pOne->startWithTarget(target);
    m_pTwo->startWithTarget(target);
}

void KSSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    KSActionInterval::stop();
}

void KSSpawn::update(float t)
{
    m_pOne->update(t);
    m_pTwo->update(t);
}

KSFiniteTimeAction* KSSpawn::reverse()
{
    return createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse());
}

} // namespace kestrel
