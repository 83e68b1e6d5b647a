/*
 * Provides the tower's pooled shot and the hit-testing helpers that line strikes share.
 * createForKind picks the subclass for a tower kind, and initWithTower then binds the shot to its
 * tower, retains the target and starts the spin or frame loop. launch reserves the expected damage
 * on the target for most kinds and aims at the target's predicted position. It then either homes
 * in short steps or flies straight along the aim. hit deals the damage through Goods::hurt and
 * sends the shot back to the pool, paused and hidden. The static helpers snapshot the living
 * obstacles, monsters and boss, which strikeAlong tests with crossMeetsSegment.
 */
#include "battle/Projectile.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSCallFunc.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/ArrowProj.h"
#include "battle/BallProj.h"
#include "battle/FanProj.h"
#include "battle/Creep.h"
#include "battle/FlashLightProj.h"
#include "battle/Goods.h"
#include "battle/PlaneProj.h"
#include "battle/RocketProj.h"
#include "battle/SunProj.h"
#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/ExPower.h"
#include "defs/TowerDefine.h"

#include <algorithm>
#include <cmath>

using namespace kestrel;

namespace {
// Converts radians to degrees (180 / pi).
constexpr float kDegrees = 57.29578f;
// Share of the target's size used as its contact box in homingStep.
constexpr float kContactShare = 0.05f;
} // namespace

Projectile* Projectile::create()
{
    auto* shot = new Projectile();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}

// Unlisted kinds get the plain homing shot; the caller must still call initWithTower.
Projectile* Projectile::createForKind(int towerKind)
{
    switch (towerKind) {
    case 52:
    case 55:
    case 64:
        return SunProj::create();
    case 53:
        return BallProj::create();
    case 54:
        return FanProj::create();
    case 56:
        return FlashLightProj::create();
    case 57:
    case 60:
    case 62:
        return ArrowProj::create();
    case 58:
    case 65:
        return RocketProj::create();
    case 59:
        return PlaneProj::create();
    default:
        return Projectile::create();
    }
}

// Drops the target retained by setMonster.
Projectile::~Projectile() { setMonster(nullptr); }

// Gives 0 without a tower or a definition, which matches none of the special kinds tested below.
int Projectile::kind() const { return tower && tower->define ? tower->define->id : 0; }

// For example, a bonus of 0.25 gives 1.25, and having no tower gives 1.
float Projectile::damageFactor() const { return 1.0f + (tower ? tower->damageBonus : 0.0f); }

int Projectile::expectedDamage(float factor) const
{
    if (!tower || !tower->define)
        return 0;
    // Truncates towards zero: a factor of 1.25 on a damage of 30 gives 37.
    return static_cast<int>(factor * static_cast<float>(tower->define->getDamage(level)));
}

float Projectile::flightSpeed() const
{
    const int speed = tower && tower->define ? tower->define->projectileSpeed : 0;
    // A speed below 1 would stall or divide by zero; such shots arrive at once.
    return speed < 1 ? 1e6f : static_cast<float>(speed);
}

float Projectile::designWidth()
{
    const float width = CPlatfromSizeAdapter::sharedAdapter()->designSize.width;
    // Falls back to 960 when the adapter reports no width, so straight flights still get a
    // positive length.
    return width > 0.0f ? width : 960.0f;
}

void Projectile::setMonster(Goods* aim)
{
    // Setting the same target again leaves the retain counts untouched.
    if (aim == target)
        return;
    if (aim)
        aim->retain();
    if (target)
        target->release();
    target = aim;
}

bool Projectile::initWithTower(Tower* owner, Goods* aim, bool secondaryShot)
{
    // Only the target is retained; the tower is held by a plain pointer.
    tower = owner;
    level = owner->level;
    secondary = secondaryShot;
    // The frame row is the level; index 2 marks a secondary shot and index 1 a primary one.
    showFrame(level, secondaryShot ? 2 : 1);
    state = kFree;
    setMonster(aim);
    setVisible(false);
    const int towerKind = kind();
    // Kinds 52, 55 and 64 get no spin or frame loop.
    if (towerKind == 52 || towerKind == 55 || towerKind == 64)
        return true;
    startFlightLook();
    return true;
}

void Projectile::showFrame(int row, int index)
{
    if (!tower || !tower->define || !tower->define->projectileFrames)
        return;
    if (KSSpriteFrame* frame = Tower::frameFor(*tower->define->projectileFrames, row, index))
        setDisplayFrame(frame);
}

void Projectile::startFlightLook()
{
    TowerDefine* define = tower->define;
    KSActionInterval* look = nullptr;
    // With fewer than 2 frames the shot turns by the level's spin every 0.1 s; otherwise it loops
    // its frames from the level's row.
    if (define->projectileFrameCount < 2) {
        look = KSRotateBy::create(0.1f, static_cast<float>(define->getProjectileSpin(level)));
    } else if (define->projectileFrames) {
        look = static_cast<KSActionInterval*>(Tower::frameAnimation(*define->projectileFrames, level, 1,
                                                                     define->projectileFrameCount,
                                                                     static_cast<float>(define->projectileFrameDelay)));
    }
    // When frames are missing, no look is run and the shot keeps its still frame.
    if (look)
        runAction(KSRepeatForever::create(look));
}

void Projectile::refreshForLevel()
{
    const int towerKind = kind();
    // Secondary shots keep their index-2 frames; launchFrom refreshes those instead.
    if (towerKind == 52 || towerKind == 55 || secondary || !tower || level == tower->level)
        return;
    // The old spin or frame loop is stopped first so the new level's loop does not run on top of
    // it.
    stopAllActions();
    level = tower->level;
    showFrame(level, 1);
    // Kind 60 takes the new frame but gets no flight look.
    if (towerKind == 60)
        return;
    startFlightLook();
}

void Projectile::launch()
{
    if (!tower || !target) {
        returnToPool();
        return;
    }
    // The tower may have been upgraded since this pooled shot last flew.
    if (level != tower->level)
        refreshForLevel();
    const int towerKind = kind();
    const KSPoint base = tower->getPosition();
    const float towerHeight = tower->getContentSize().height;
    KSPoint start = base;
    // Start points: kind 65 starts 30% of the tower height up. Kind 54 is lifted by a sixteenth of
    // the tile height (truncated) plus 40% of the tower height, less the side margin. For example,
    // tile 64, tower 100 and margin 0 give 4 + 40 = 44.
    if (towerKind == 65) {
        start = base + KSPoint(0.0f, towerHeight * 0.3f);
    } else if (towerKind == 54) {
        DataModel* model = DataModel::getModel();
        const float lift = std::trunc(model->tileSize.height * 0.0625f) + towerHeight * 0.4f -
                           CPlatfromSizeAdapter::sharedAdapter()->sideMargin.height;
        start = base + KSPoint(0.0f, lift);
    } else if (towerKind != 58) {
        reservedDamage = expectedDamage(damageFactor());
        target->pendingHitPoints -= reservedDamage;
    }
    // Aims at where the target will be after the tower's flight time to its current position.
    const KSPoint aim = target->predictPosition(tower->getFlightTime(target->getPosition()));
    if (tower->orientsProjectile)
        setRotation(-kspToAngle(aim - start) * kDegrees + 90.0f);
    setPosition(start);
    setVisible(true);
    state = kFlying;
    if (towerKind != 54 && towerKind != 58 && towerKind != 65)
        resumeSchedulerAndActions();
    // Non-straight towers home in steps from here. Straight shots move at flight speed to a point
    // 1.25 design widths along the aim, so 1200 units at 600 per second take 2 s.
    if (!tower->straightShot) {
        homingStep();
        return;
    }
    const KSPoint destination = start + kspNormalize(aim - start) * (designWidth() * 1.25f);
    auto* move = KSMoveTo::create(kspDistance(start, destination) / flightSpeed(), destination);
    // The tag lets returnToPool stop this move.
    move->setTag(kFlightTag);
    runAction(move);
}

void Projectile::homingStep()
{
    // Once the target is gone, hit deals nothing and only returns the shot to the pool.
    if (!target) {
        hit();
        return;
    }
    // Contact needs overlap with the target's central 5% box; a 40x60 target gives a 2x3 box
    // around its centre.
    const KSSize size = target->getContentSize();
    const KSPoint centre = target->getPosition();
    const KSRect core(centre.x - size.width * kContactShare * 0.5f, centre.y - size.height * kContactShare * 0.5f,
                      size.width * kContactShare, size.height * kContactShare);
    if (core.intersectsRect(boundingBox())) {
        hit();
        return;
    }
    // Each step aims at the target's position predicted 0.07 s ahead.
    const KSPoint aim = target->predictPosition(kHomingStep);
    const KSPoint at = getPosition();
    const float step = flightSpeed() * kHomingStep;
    const float distance = kspDistance(at, aim);
    if (tower && tower->orientsProjectile)
        setRotation(-kspToAngle(aim - at) * kDegrees + 90.0f);
    KSMoveTo* move = nullptr;
    // Within 1.5 steps the shot goes straight to the aim in proportional time; otherwise it covers
    // one step's length in 0.07 s. For example, speed 500 gives a 35-unit step, and a distance of
    // 40 then takes 40 / 35 x 0.07 = 0.08 s.
    if (step * 1.5f >= distance)
        move = KSMoveTo::create(distance / step * kHomingStep, aim);
    else
        move = KSMoveTo::create(kHomingStep, at + kspNormalize(aim - at) * step);
    // Each step queues the next, so homing goes on until a hit, a lost target or a stop of the
    // actions.
    auto* sequence = KSSequence::create(move, KSCallFunc::create(this, callfunc_selector(Projectile::homingStep)));
    sequence->setTag(kHomingTag);
    runAction(sequence);
}

void Projectile::hit()
{
    if (target && tower && tower->define) {
        TowerDefine* define = tower->define;
        // Secondary shots scale the factor by the level's effect multiplier when the level has an
        // effect.
        float factor = damageFactor();
        if (secondary)
            if (ExPower* effect = define->getEffect(level))
                factor *= static_cast<float>(effect->multiplier);
        Goods* victim = target;
        // The victim is kept retained across hurt because the fragment check after it still reads
        // it.
        victim->retain();
        // The reservation is dropped now that its damage is dealt.
        reservedDamage = 0;
        victim->hurt(define, level, factor);
        // A primary kind-61 hit on a monster makes the tower launch fragments from the victim's
        // position.
        if (kind() == 61 && !secondary && victim->getKind() >= DataModel::kFirstMonsterKind)
            tower->launchFragments(victim->getPosition());
        victim->release();
    }
    // The shot returns to the pool whether or not damage was dealt.
    returnToPool();
}

void Projectile::returnToPool()
{
    setMonster(nullptr);
    reservedDamage = 0;
    state = kFree;
    setVisible(false);
    // Only straight shots carry the tagged flight move; pausing halts the rest.
    if (tower && tower->straightShot)
        stopActionByTag(kFlightTag);
    pauseSchedulerAndActions();
}

void Projectile::launchFrom(KSPoint point)
{
    if (!tower || !target) {
        returnToPool();
        return;
    }
    // Index-2 frames follow the tower's level here.
    if (level != tower->level) {
        level = tower->level;
        showFrame(level, 2);
    }
    ExPower* effect = tower->define->getEffect(level);
    const double share = effect ? effect->multiplier : 1.0;
    // The reservation is scaled by the effect multiplier, or by 1 with no effect; 37 expected with
    // a multiplier of 0.5 gives 18.
    reservedDamage = static_cast<int>(static_cast<double>(expectedDamage(damageFactor())) * share);
    target->pendingHitPoints -= reservedDamage;
    setPosition(point);
    setVisible(true);
    state = kFlying;
    resumeSchedulerAndActions();
    homingStep();
}

void Projectile::hurtTarget(Goods* victim, float factor, int reserve)
{
    // Takes the reservation off pending hit points just before hurt, so strikes that reserved
    // nothing in flight still keep the pending count in step.
    victim->pendingHitPoints -= reserve;
    victim->hurt(tower->define, level, factor);
}

namespace {
// Twice the signed area of triangle o, a, b; it is positive when b lies to the left of the
// direction from o to a.
float cross(KSPoint o, KSPoint a, KSPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool between(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Crossing or touching; collinear pieces are left to the caller.
bool properMeet(KSPoint a, KSPoint b, KSPoint c, KSPoint d, bool& collinear)
{
    // d1 and d2 place c and d relative to ab, and d3 and d4 place a and b relative to cd; opposite
    // signs in both pairs mean a proper crossing.
    const float d1 = cross(a, b, c);
    const float d2 = cross(a, b, d);
    const float d3 = cross(c, d, a);
    const float d4 = cross(c, d, b);
    // Collinear only when both c and d lie on the line through ab; the caller then checks overlap
    // itself.
    collinear = d1 == 0.0f && d2 == 0.0f;
    if (collinear)
        return false;
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // A zero cross product together with a bounding-range check means an end point touches the
    // other segment.
    auto onSegment = [](KSPoint p, KSPoint q, KSPoint r) { return between(r.x, p.x, q.x) && between(r.y, p.y, q.y); };
    return (d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) || (d3 == 0 && onSegment(c, d, a)) ||
           (d4 == 0 && onSegment(c, d, b));
}
} // namespace

bool Projectile::crossMeetsSegment(Goods* candidate, KSPoint from, KSPoint to)
{
    const KSPoint c = candidate->getPosition();
    // A candidate is hit when the segment meets its horizontal or its vertical centre line, each
    // half a truncated content size to either side; a 41-wide target gets a half width of 20.
    const float halfWidth = std::trunc(candidate->getContentSize().width * 0.5f);
    const float halfHeight = std::trunc(candidate->getContentSize().height * 0.5f);
    bool collinear = false;
    const KSPoint left(c.x - halfWidth, c.y);
    const KSPoint right(c.x + halfWidth, c.y);
    if (properMeet(from, to, left, right, collinear))
        return true;
    // When the segment lies along the horizontal line, it hits if the x ranges overlap.
    if (collinear && std::max(from.x, to.x) >= left.x && std::min(from.x, to.x) <= right.x)
        return true;
    const KSPoint bottom(c.x, c.y - halfHeight);
    const KSPoint top(c.x, c.y + halfHeight);
    if (properMeet(from, to, bottom, top, collinear))
        return true;
    // When the segment lies along the vertical line, it hits if the centre's y lies within the
    // segment's y range.
    return collinear && between(c.y, from.y, to.y);
}

void Projectile::strikeAlong(KSPoint from, KSPoint to, float factor)
{
    // Every victim takes the same expected damage, reserved and dealt in hurtTarget.
    const int value = expectedDamage(factor);
    KSObject* item = nullptr;
    KSArray* candidates = livingTargets();
    KS_ARRAY_FOREACH(candidates, item)
    {
        auto* victim = static_cast<Goods*>(item);
        // Hit points are checked again because the list is a snapshot taken before any damage in
        // this loop.
        if (victim->hitPoints >= 1 && crossMeetsSegment(victim, from, to))
            hurtTarget(victim, factor, value);
    }
}

KSArray* Projectile::livingObstacles()
{
    KSArray* found = KSArray::create();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(DataModel::getModel()->obstacles, item)
    if (static_cast<Goods*>(item)->hitPoints >= 1)
        found->addObject(item);
    return found;
}

Goods* Projectile::firstLivingMonster(const std::function<bool(Goods*)>& pick)
{
    DataModel* model = DataModel::getModel();
    if (!model->creepPool)
        return nullptr;
    // Serials run from 0 to spawnSerial - 1; a serial whose creep index is out of the pool's range
    // is skipped.
    for (int serial = 0; serial < model->spawnSerial; ++serial) {
        const int index = model->getCreepIndex(serial);
        if (index < 0 || static_cast<uint32_t>(index) >= model->creepPool->count())
            continue;
        auto* creep = static_cast<Goods*>(model->creepPool->objectAtIndex(static_cast<uint32_t>(index)));
        if (creep->hitPoints > 0 && pick(creep))
            return creep;
    }
    return nullptr;
}

KSArray* Projectile::livingMonsters()
{
    KSArray* found = KSArray::create();
    // The pick always rejects, so the walk visits every living monster and ends by returning null.
    firstLivingMonster([found](Goods* creep) {
        found->addObject(creep);
        return false;
    });
    return found;
}

Goods* Projectile::livingBoss()
{
    Goods* boss = DataModel::getModel()->bossCreep;
    return boss && boss->hitPoints >= 1 ? boss : nullptr;
}

// Order: obstacles, then monsters by serial, then the boss; strikeAlong deals damage in this
// order.
KSArray* Projectile::livingTargets()
{
    KSArray* found = livingObstacles();
    KSObject* item = nullptr;
    KSArray* monsters = livingMonsters();
    KS_ARRAY_FOREACH(monsters, item)
    found->addObject(item);
    if (Goods* boss = livingBoss())
        found->addObject(boss);
    return found;
}
