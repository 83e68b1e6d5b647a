/*
 * Draws a bottom-bar item's cooldown. startCooldown adds a shade and a sweep sprite to the item's
 * parent. cooldownTick then shortens the sweep every 0.1 s from its full frame height. After the
 * last tick it hides both and calls flash for a light that scales and fades. The shade and sweep
 * are made once and reused by later cooldowns.
 */
#include "battle/BarItemSprite.h"

#include "actions/KSFadeOut.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSpawn.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cmath>

using namespace kestrel;

namespace {
constexpr int kCooldownZ = 2;
constexpr int kFlashZ = 5;
} // namespace

BarItemSprite* BarItemSprite::createWithSpriteFrameName(const char* frameName)
{
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    auto* item = new BarItemSprite();
    // A missing frame still yields a plain sprite rather than null.
    if (!(frame ? item->initWithSpriteFrame(frame) : item->init())) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

KSPoint BarItemSprite::topEdge()
{
    const KSPoint at = getPosition();
    return KSPoint(at.x, at.y + getContentSize().height / 2);
}

void BarItemSprite::placeSweep(float height)
{
    // The frame is reapplied before the texture rect's height is cut. The top anchor set in
    // startCooldown keeps the sweep hanging from topEdge, and negative heights clamp to 0.
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("BarCD2.png");
    if (frame)
        sweep->setDisplayFrame(frame);
    KSRect rect = sweep->getTextureRect();
    rect.size.height = height < 0 ? 0 : height;
    sweep->setTextureRect(rect);
    sweep->setPosition(topEdge());
}

void BarItemSprite::startCooldown()
{
    ticksDone = 0;
    cooling = true;
    KSNode* parent = getParent();
    if (!shade) {
        shade = KSSprite::createWithSpriteFrameName("BarCD1.png");
        if (!shade)
            shade = KSSprite::create();
        shade->setPosition(getPosition());
        if (parent)
            parent->addChild(shade, kCooldownZ);
    }
    shade->setVisible(true);
    if (!sweep) {
        sweep = KSSprite::createWithSpriteFrameName("BarCD2.png");
        if (!sweep)
            sweep = KSSprite::create();
        sweep->setAnchorPoint(KSPoint(0.5f, 1.0f));
        if (parent)
            parent->addChild(sweep, kCooldownZ);
    }
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("BarCD2.png");
    const float fullHeight = frame ? frame->getRect().size.height : sweep->getTextureRect().size.height;
    placeSweep(fullHeight);
    sweep->setVisible(true);
    // E.g. a 2 s cooldown gives 20 ticks; anything under one tick is raised to 1, so the division
    // below never uses zero.
    totalTicks = static_cast<int>(cooldownSeconds / kTickSeconds);
    if (totalTicks < 1)
        totalTicks = 1;
    // A 60-pixel sweep over 20 ticks loses 3 pixels per tick.
    heightStep = fullHeight / static_cast<float>(totalTicks);
    schedule(schedule_selector(BarItemSprite::cooldownTick), kTickSeconds);
}

void BarItemSprite::cooldownTick(float)
{
    ++ticksDone;
    // The final tick hides the shade and sweep without resizing them, then flashes.
    if (ticksDone >= totalTicks) {
        cooling = false;
        if (shade)
            shade->setVisible(false);
        if (sweep)
            sweep->setVisible(false);
        unschedule(schedule_selector(BarItemSprite::cooldownTick));
        flash();
        return;
    }
    if (!sweep)
        return;
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("BarCD2.png");
    const float fullHeight = frame ? frame->getRect().size.height : sweep->getTextureRect().size.height;
    // Height is recomputed from the full height each tick and floored, e.g. step 3 after 7 ticks
    // gives 60 - 21 = 39.
    placeSweep(fullHeight - std::floor(heightStep * static_cast<float>(ticksDone)));
}

void BarItemSprite::flash()
{
    KSSprite* light = KSSprite::createWithSpriteFrameName("BarCD.png");
    KSNode* parent = getParent();
    // Cooling is cleared even when the light or parent is missing.
    cooling = false;
    if (!light || !parent)
        return;
    light->setPosition(getPosition());
    parent->addChild(light, kFlashZ);
    // Scaling to 1.3 and fading out run together over 0.3 s.
    light->runAction(KSSpawn::create(KSScaleTo::create(0.3f, 1.3f), KSFadeOut::create(0.3f)));
}
