/*
 * Builds frame names from printf-style formats, looks frames up in the shared sprite-frame cache
 * and turns runs of them into actions. sprite and framesAction both go through frame. A missing
 * frame gives an empty sprite or a plain delay, never null, so layout and timing still hold.
 * design maps design coordinates to screen points through the platform adapter's art factor and
 * side margin.
 */
#include "battle/BattleArt.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSDelayTime.h"
#include "base/KSArray.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

#include <algorithm>
#include <cstdio>

using namespace kestrel;

namespace BattleArt {

std::string frameName(const KSString& format, int first, int second)
{
    char name[128];
    // Names are cut at 127 characters; both numbers are always passed, and a one-number format
    // reads only the first.
    std::snprintf(name, sizeof name, format.getCString(), first, second);
    return name;
}

KSSpriteFrame* frame(const std::string& name)
{
    return KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

KSSprite* sprite(const std::string& name)
{
    if (KSSpriteFrame* found = frame(name))
        return KSSprite::createWithSpriteFrame(found);
    return KSSprite::create();
}

namespace {
KSFiniteTimeAction* framesAction(const KSString& format, bool rows, int row, int first, int last, float delay,
                                 bool restore)
{
    // The number of frames asked for, zero when last is below first; e.g. first 3 and last 7 give
    // 5, so a fully missing run waits 5 × delay.
    const int count = std::max(last - first + 1, 0);
    // At least one slot is reserved, even for an empty range.
    KSArray* frames = KSArray::createWithCapacity(static_cast<uint32_t>(std::max(count, 1)));
    for (int i = first; i <= last; ++i)
        if (KSSpriteFrame* found = frame(rows ? frameName(format, row, i) : frameName(format, i)))
            frames->addObject(found);
    if (frames->count() == 0)
        return KSDelayTime::create(delay * static_cast<float>(count));
    KSAnimation* frameSteps = KSAnimation::createWithSpriteFrames(frames, delay);
    frameSteps->setRestoreOriginalFrame(restore);
    return KSAnimate::create(frameSteps);
}
} // namespace

KSFiniteTimeAction* animation(const KSString& format, int row, int first, int last, float delay, bool restore)
{
    return framesAction(format, true, row, first, last, delay, restore);
}

KSFiniteTimeAction* steps(const KSString& format, int first, int last, float delay)
{
    return framesAction(format, false, 0, first, last, delay, false);
}

float artFactor() { return CPlatfromSizeAdapter::sharedAdapter()->artFactor(); }

KSPoint design(float x, float y)
{
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float s = adapter->artFactor();
    // The margin is added after scaling: factor 2 and margin 40 turn (100, 50) into (240, 100).
    return KSPoint(x * s + adapter->sideMargin.width, y * s);
}

} // namespace BattleArt
