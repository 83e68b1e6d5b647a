/*
 * A piercing projectile that checks for collisions every kPierceInterval seconds while it flies.
 * Each tick it may hurt at most one living obstacle, one living monster and the boss. Victims that
 * survive go into hitList so they are never hit twice. The flight ends when it overlaps an
 * obstacle it was aimed at, or when any corner of its shrunken body leaves the padded screen;
 * endFlight then drops the list.
 */
#include "battle/FanProj.h"

#include "CPlatfromSizeAdapter.h"
#include "base/KSArray.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "defs/TowerDefine.h"

#include <cmath>

using namespace kestrel;

namespace {
// Shrinks a rect about its centre: 100x50 at share 0.8 becomes 80x40, moved in by 10 and 5.
KSRect scaledAround(const KSRect& rect, float share)
{
    const float w = rect.size.width * share;
    const float h = rect.size.height * share;
    return KSRect(rect.origin.x + (rect.size.width - w) * 0.5f, rect.origin.y + (rect.size.height - h) * 0.5f, w, h);
}

// Builds the node's bounds by treating its position as the centre of its content size.
KSRect fullRect(KSNode* node)
{
    const KSSize size = node->getContentSize();
    const KSPoint at = node->getPosition();
    return KSRect(at.x - size.width * 0.5f, at.y - size.height * 0.5f, size.width, size.height);
}
} // namespace

FanProj* FanProj::create()
{
    auto* shot = new FanProj();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}

FanProj::~FanProj()
{
    if (hitList)
        hitList->release();
}

void FanProj::launch()
{
    Projectile::launch();
    // The base launch can leave the shot in another state; the pierce ticks only start when it is
    // really flying.
    if (state != kFlying)
        return;
    resumeSchedulerAndActions();
    // Unscheduling first keeps a relaunch from running two pierce timers at once.
    unschedule(schedule_selector(FanProj::pierceTick));
    schedule(schedule_selector(FanProj::pierceTick), kPierceInterval);
}

bool FanProj::pierceFirst(KSArray* candidates, const KSRect& body, int value, float factor)
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(candidates, item)
    {
        if (pierce(static_cast<Goods*>(item), body, value, factor))
            return true;
    }
    return false;
}

bool FanProj::pierce(Goods* victim, const KSRect& body, int value, float factor)
{
    // Dead victims and ones already pierced are skipped, so the caller moves on to the next
    // candidate.
    if (victim->hitPoints <= 0 || (hitList && hitList->containsObject(victim)))
        return false;
    // The victim's box is cut to 80% about its centre, so only a clear overlap counts as a hit.
    if (!scaledAround(fullRect(victim), 0.8f).intersectsRect(body))
        return false;
    hurtTarget(victim, factor, value);
    // Only survivors are remembered; a killed victim is skipped later anyway because its hit
    // points are zero or less.
    if (victim->hitPoints >= 1) {
        // The list is created lazily and owned here; endFlight and the destructor release it.
        if (!hitList)
            hitList = new KSArray(5);
        hitList->addObject(victim);
    }
    return true;
}

void FanProj::pierceTick(float)
{
    if (state != kFlying || !tower || !tower->define)
        return;
    KSRect body = fullRect(this);
    // The shot's own box loses 20% of its width, truncated, on every side: a 50-wide body gets an
    // inset of 10 and becomes 30 wide, with its height cut by 20.
    const float inset = std::trunc(0.2f * body.size.width);
    body = KSRect(body.origin.x + inset, body.origin.y + inset, body.size.width - 2 * inset,
                  body.size.height - 2 * inset);
    // Damage is worked out once per tick and shared by every victim of that tick.
    const float factor = damageFactor();
    const int value = expectedDamage(factor);
    pierceFirst(livingObstacles(), body, value, factor);
    firstLivingMonster([&](Goods* victim) { return pierce(victim, body, value, factor); });
    if (Goods* boss = livingBoss()) {
        KSArray* only = KSArray::create();
        only->addObject(boss);
        pierceFirst(only, body, value, factor);
    }
    // Reaching an obstacle it was aimed at ends the shot: the pending hit points are lowered by
    // the tick's damage before hit() runs.
    if (target && target->getKind() <= Goods::kLastObstacleKind && fullRect(target).intersectsRect(fullRect(this))) {
        target->pendingHitPoints -= value;
        hit();
        endFlight();
        return;
    }
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    // The screen is padded by 10 on each side, so the shot may poke slightly past the edge before
    // it is recycled.
    const KSRect screen(-10.0f, -10.0f, design.width + 20.0f, design.height + 20.0f);
    const KSPoint corners[] = {KSPoint(body.getMinX(), body.getMinY()), KSPoint(body.getMaxX(), body.getMinY()),
                               KSPoint(body.getMinX(), body.getMaxY()), KSPoint(body.getMaxX(), body.getMaxY())};
    // A single corner outside the padded screen is enough to recycle the shot.
    for (const KSPoint& corner : corners) {
        if (!screen.containsPoint(corner)) {
            returnToPool();
            endFlight();
            return;
        }
    }
}

void FanProj::endFlight()
{
    if (hitList) {
        hitList->release();
        hitList = nullptr;
    }
}
