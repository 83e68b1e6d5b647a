/*
 * Plays a KSAnimation on a sprite as a timed action. initWithAnimation sets the action's length to
 * one loop times the loop count and precomputes each frame's start as a fraction of one loop.
 * startWithTarget resets playback and may save the sprite's current frame. update then shows every
 * frame whose start has been reached, and stop puts the saved frame back.
 */
#include "sprites/KSAnimate.h"

#include "actions/KSActionCopy.h"
#include "base/KSArray.h"
#include "base/KSMacros.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSAnimationFrame.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

// Releases the two references this action retained: the animation and any saved original frame.
KSAnimate::~KSAnimate()
{
    KS_SAFE_RELEASE(m_pAnimation);
    KS_SAFE_RELEASE(m_pOrigFrame);
}

KSAnimate* KSAnimate::create(KSAnimation* animation)
{
    KSAnimate* animate = new KSAnimate();
    if (animate->initWithAnimation(animation)) {
        animate->autorelease();
        return animate;
    }
    delete animate;
    return nullptr;
}

bool KSAnimate::initWithAnimation(KSAnimation* animation)
{
    if (!animation)
        return false;
    const float singleDuration = animation->getDuration();
    // Example: a one-loop duration of 0.4 s with 3 loops gives a 1.2 s action.
    KSActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    m_nNextFrame = 0;
    setAnimation(animation);
    KS_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    KSArray* frames = animation->getFrames();
    m_splitTimes.clear();
    m_splitTimes.reserve(frames ? frames->count() : 0);
    float accumulatedUnits = 0.0f;
    // Example: frames of 1, 2 and 1 units at 0.1 s per unit give 4 units and 0.4 s per loop. The
    // split times are 0/4, 1/4 and 3/4, which is 0, 0.25 and 0.75.
    const float newUnitOfTimeValue = singleDuration / animation->getTotalDelayUnits();
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(frames, object)
    {
        KSAnimationFrame* frame = dynamic_cast<KSAnimationFrame*>(object);
        const float value = (accumulatedUnits * newUnitOfTimeValue) / singleDuration;
        accumulatedUnits += frame ? frame->getDelayUnits() : 0.0f;
        // Each frame's split time is pushed before its own delay is added, so the first frame
        // always starts at 0.
        m_splitTimes.push_back(value);
    }
    return true;
}

void KSAnimate::setAnimation(KSAnimation* animation)
{
    if (animation == m_pAnimation)
        return;
    // The new animation is retained before the old one is released.
    KS_SAFE_RETAIN(animation);
    KS_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = animation;
}

KSObject* KSAnimate::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSAnimate* copy = ksCopyObjectFor<KSAnimate>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    // The copy is given its own copy of the animation.
    KSAnimation* animation = static_cast<KSAnimation*>(m_pAnimation->copy());
    animation->autorelease();
    copy->initWithAnimation(animation);
    return copy;
}

void KSAnimate::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    KS_SAFE_RELEASE_NULL(m_pOrigFrame);
    KSSprite* sprite = dynamic_cast<KSSprite*>(target);
    // The frame is saved only if restoring was requested when the action starts.
    if (m_pAnimation->getRestoreOriginalFrame() && sprite) {
        m_pOrigFrame = sprite->displayFrame();
        KS_SAFE_RETAIN(m_pOrigFrame);
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void KSAnimate::stop()
{
    // A restore flag switched on after the start has no frame to put back.
    KSSprite* sprite = dynamic_cast<KSSprite*>(m_pTarget);
    if (m_pAnimation->getRestoreOriginalFrame() && sprite && m_pOrigFrame)
        sprite->setDisplayFrame(m_pOrigFrame);
    KSActionInterval::stop();
}

void KSAnimate::update(float t)
{
    // At t of 1.0 or more there is no loop scaling, so every frame whose split time is 1 or less
    // gets shown, ending on the last frame. Example with 3 loops: t = 0.5 becomes 1.5, loop 1 has
    // started, so the next frame resets to 0 and t becomes 0.5 within the loop.
    if (t < 1.0f) {
        t *= static_cast<float>(m_pAnimation->getLoops());
        const uint32_t loopNumber = t > 0.0f ? static_cast<uint32_t>(t) : 0;
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            ++m_uExecutedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    KSSprite* sprite = dynamic_cast<KSSprite*>(m_pTarget);
    KSArray* frames = m_pAnimation->getFrames();
    if (!sprite || !frames)
        return;
    // Bounded by both counts so that a changed frame array never indexes past the split times.
    const uint32_t count = std::min<uint32_t>(frames->count(), static_cast<uint32_t>(m_splitTimes.size()));
    for (uint32_t i = static_cast<uint32_t>(m_nNextFrame); i < count; ++i) {
        // A split time above t, or a NaN, stops the scan. Frames already shown are skipped through
        // m_nNextFrame.
        if (!(m_splitTimes[i] <= t))
            break;
        if (KSAnimationFrame* frame = dynamic_cast<KSAnimationFrame*>(frames->objectAtIndex(i)))
            sprite->setDisplayFrame(frame->getSpriteFrame());
        m_nNextFrame = static_cast<int32_t>(i) + 1;
    }
}

KSFiniteTimeAction* KSAnimate::reverse()
{
    KSArray* frames = m_pAnimation->getFrames();
    KSArray* reversed = KSArray::createWithCapacity(frames ? frames->count() : 0);
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH_REVERSE(frames, object)
    {
        // release below balances the reference that copy() returns.
        KSObject* copy = object->copy();
        if (!copy)
            continue;
        reversed->addObject(copy);
        copy->release();
    }
    KSAnimation* animation =
        KSAnimation::create(reversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    animation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return KSAnimate::create(animation);
}

} // namespace kestrel
