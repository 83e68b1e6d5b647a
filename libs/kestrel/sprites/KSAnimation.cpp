/*
 * Holds an animation's frame list, its seconds per delay unit, its loop count and the sum of all
 * frame delay units. A sprite frame list becomes animation frames of one unit each, while an
 * animation frame list is taken into a new array. Either way the total units are summed at init,
 * and getDuration multiplies them by the delay per unit.
 */
#include "sprites/KSAnimation.h"

#include "base/KSArray.h"
#include "base/KSMacros.h"
#include "sprites/KSAnimationFrame.h"
#include "sprites/KSSpriteFrame.h"

namespace kestrel {

KSAnimation::~KSAnimation()
{
    KS_SAFE_RELEASE(m_pFrames);
}

KSAnimation* KSAnimation::createWithSpriteFrames(KSArray* spriteFrames, float delay)
{
    KSAnimation* animation = new KSAnimation();
    // The result of init is not checked, because both init methods always return true.
    animation->initWithSpriteFrames(spriteFrames, delay);
    animation->autorelease();
    return animation;
}

KSAnimation* KSAnimation::create(KSArray* animationFrames, float delayPerUnit, uint32_t loops)
{
    KSAnimation* animation = new KSAnimation();
    animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool KSAnimation::initWithSpriteFrames(KSArray* spriteFrames, float delay)
{
    // Example: 5 sprite frames at 0.1 s give 5 units and a one-loop duration of 0.5 s.
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    setFrames(KSArray::create());
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(spriteFrames, object)
    {
        KSSpriteFrame* spriteFrame = dynamic_cast<KSSpriteFrame*>(object);
        // Entries that are not sprite frames are skipped and add no units.
        if (!spriteFrame)
            continue;
        KSAnimationFrame* frame = new KSAnimationFrame();
        frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
        m_pFrames->addObject(frame);
        frame->release();
        m_fTotalDelayUnits += 1.0f;
    }
    return true;
}

bool KSAnimation::initWithAnimationFrames(KSArray* animationFrames, float delayPerUnit, uint32_t loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    // A null list gives an empty frame array and 0 total units.
    setFrames(animationFrames ? KSArray::createWithArray(animationFrames) : KSArray::create());
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(m_pFrames, object)
    {
        if (KSAnimationFrame* frame = dynamic_cast<KSAnimationFrame*>(object))
            m_fTotalDelayUnits += frame->getDelayUnits();
    }
    return true;
}

void KSAnimation::setFrames(KSArray* frames)
{
    KS_SAFE_RETAIN(frames);
    KS_SAFE_RELEASE(m_pFrames);
    m_pFrames = frames;
}

KSObject* KSAnimation::copyWithZone(KSZone*)
{
    KSAnimation* copy = new KSAnimation();
    // Frames, timing, loop count and the restore flag all carry over into the copy.
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

} // namespace kestrel
