/*
 * Creates, sizes and aims the battle's towers. createWithType maps a kind code to a subclass and
 * to turret, orientation and straight-shot traits; initTower then loads the pictures, adds the
 * turret child and schedules searchTick. searchTick polls searchCandidates until a target appears,
 * then stops itself and calls startAttack. updateRange sets the range fields that isInRange and
 * reaches read, and the price helpers serve the tower menu. The tower retains its target through
 * setTarget, owns its projectiles array, and releases both in the destructor.
 */
#include "battle/Tower.h"

#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Arrow.h"
#include "battle/Ball.h"
#include "battle/Creep.h"
#include "battle/FlashLight.h"
#include "battle/Goods.h"
#include "battle/ParvelTower.h"
#include "battle/Projectile.h"
#include "core/KSTime.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "actions/KSDelayTime.h"

#include <cmath>
#include <cstdio>

using namespace kestrel;

namespace {
// Per-kind behaviour passed to initTower: whether the turret turns, whether projectiles are
// oriented and whether shots fly straight.
struct KindTraits {
    bool turns;
    bool orients;
    bool straight;
};

// Kinds 49..65 by character; kind 63 (the build menu's random tower) has none.
bool traitsOf(int kind, KindTraits& out)
{
    static const KindTraits kTable[] = {
        {true, true, false},  {false, true, false}, {false, false, false}, {false, false, false},
        {false, true, false}, {false, false, true}, {false, false, false}, {true, true, false},
        {true, true, true},   {true, true, true},   {true, true, true},    {true, true, false},
        {true, false, false}, {false, true, true},  {false, false, false}, {false, false, false},
        {false, false, true},
    };
    // Rows are indexed by kind minus 49, so kind 49 is row 0 and kind 65 row 16; kind 63 is
    // rejected even though it has a row.
    if (kind < 49 || kind > 65 || kind == 63)
        return false;
    out = kTable[kind - 49];
    return true;
}

Tower* newTowerOfKind(int kind)
{
    // Any kind not listed gets a plain Tower, though its traits still come from the table.
    switch (kind) {
    case 53:
        return Ball::create();
    case 56:
        return FlashLight::create();
    case 57:
    case 60:
    case 62:
        return Arrow::create();
    case 64:
    case 65:
        return ParvelTower::create();
    default:
        return Tower::create();
    }
}
} // namespace

Tower* Tower::create()
{
    auto* tower = new Tower();
    if (!tower->init()) {
        delete tower;
        return nullptr;
    }
    tower->autorelease();
    return tower;
}

Tower* Tower::createWithType(int kind, int startLevel)
{
    KindTraits traits{};
    if (!traitsOf(kind, traits))
        return nullptr;
    Tower* tower = newTowerOfKind(kind);
    if (!tower)
        return nullptr;
    // Kinds 64 and 65 always start at level 1, whatever level the caller asks for.
    if (kind >= 64)
        startLevel = 1;
    if (!tower->initTower(kind, traits.turns, traits.orients, traits.straight, startLevel))
        return nullptr;
    return tower;
}

Tower::~Tower()
{
    // setTarget(nullptr) releases the retained target.
    if (projectiles)
        projectiles->release();
    setTarget(nullptr);
}

bool Tower::initTower(int kind, bool turnsTurret, bool orients, bool straight, int startLevel)
{
    define = dynamic_cast<TowerDefine*>(DataModel::getModel()->getDefine(kind));
    // startLevel must lie in 1..levels, and the definition must be a TowerDefine.
    if (!define || startLevel < 1 || startLevel > define->levels)
        return false;
    // The base picture is tried as row -1 at the start level, then as row -1 index 1, then as the
    // level's row at index 1; the first loaded frame wins.
    KSSpriteFrame* own = frameFor(define->frameFormat, -1, startLevel);
    if (!own)
        own = frameFor(define->frameFormat, -1, 1);
    if (!own)
        own = frameFor(define->frameFormat, startLevel, 1);
    if (own) {
        initWithSpriteFrame(own);
    } else {
        // Without the art the tower keeps its definition's size.
        setContentSize(define->size);
        setAnchorPoint(KSPoint(0.5f, 0.5f));
    }
    // The tower owns this array: it is created here with new and released in the destructor.
    projectiles = new KSArray(4);
    level = startLevel;
    firingIndex = preparedIndex = -1;
    elapsed = 1000.0;
    lastFireTime = 0.0;
    setTarget(nullptr);
    turns = turnsTurret;
    orientsProjectile = orients;
    straightShot = straight;

    // The turret uses the level's row at index 1; without that frame it is an empty sprite, so the
    // kTurretTag child always exists.
    KSSpriteFrame* turretFrame = frameFor(define->frameFormat, level, 1);
    turret = turretFrame ? KSSprite::createWithSpriteFrame(turretFrame) : KSSprite::create();
    turret->setAnchorPoint(KSPoint(0.5f, 0.5f));
    turret->setPosition(KSPoint(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
    // Kinds 52 and 55 draw the turret behind the base; all other kinds draw it in front.
    addChild(turret, kind == 52 || kind == 55 ? -1 : 1, kTurretTag);
    // Polling for a target starts at once, every 0.11 s, and continues until searchTick finds one.
    schedule(schedule_selector(Tower::searchTick), kSearchInterval);
    return true;
}

int Tower::getKind() const { return define ? define->id : 0; }

void Tower::updateRange()
{
    if (!define)
        return;
    const int range = define->getRange(level);
    // A negative range is clamped to 0.
    rangeDiameter = range > 0 ? static_cast<unsigned>(range) : 0u;
    const KSRect box = boundingBox();
    const float d = static_cast<float>(rangeDiameter);
    // Example: a 200 diameter around a 60 by 60 box gives offsets of 70, so the range square
    // starts 70 left of and below the box and spans 200.
    const float dx = std::trunc((d - box.size.width) * 0.5f);
    const float dy = std::trunc((d - box.size.height) * 0.5f);
    rangeRect = KSRect(box.origin.x - dx, box.origin.y - dy, d, d);
    // 0.71 is about half the square's diagonal over its side, so a range of 200 gives a radius of
    // 142.
    rangeRadius = static_cast<unsigned>(d * 0.71f);
}

bool Tower::isInRange(Goods* candidate)
{
    return reaches(getPosition(), static_cast<float>(rangeRadius), candidate);
}

bool Tower::reaches(KSPoint self, float radius, Goods* candidate)
{
    if (!candidate)
        return false;
    const KSSize size = candidate->getContentSize();
    const float w = size.width * 0.42f;
    const float h = size.height * 0.42f;
    const KSPoint at = candidate->getPosition();
    // Monsters (kinds above the last obstacle) count when the distance is under the radius plus
    // 0.252 of their width.
    if (candidate->getKind() > Goods::kLastObstacleKind)
        return kspDistance(at, self) < radius + 0.6f * w;
    // A square obstacle counts by centre distance against the radius plus 0.42 of its side.
    if (w == h)
        return kspDistance(at, self) < w + radius;
    const KSRect area(at.x - size.width * 0.5f, at.y - size.height * 0.5f, size.width, size.height);
    // Other obstacles count when the point on the range circle toward their centre falls inside
    // their rectangle, or when any inner corner point lies within the radius.
    const KSPoint reach = self + kspNormalize(at - self) * radius;
    if (area.containsPoint(reach))
        return true;
    const KSPoint corners[] = {KSPoint(at.x - w, at.y + h), KSPoint(at.x + w, at.y + h), KSPoint(at.x - w, at.y - h),
                               KSPoint(at.x + w, at.y - h)};
    for (const KSPoint& corner : corners)
        if (kspDistance(corner, self) < radius)
            return true;
    return false;
}

float Tower::getFlightTime(KSPoint point) const
{
    // A speed of 0 returns 0 rather than dividing; otherwise, for example, 300 units at a speed of
    // 600 take 0.5 s.
    if (!define || define->projectileSpeed == 0)
        return 0.0f;
    return kspDistance(point, getPosition()) / static_cast<float>(define->projectileSpeed);
}

int Tower::getUpgradePrice() const
{
    // Prices are indexed from 0 while levels start at 1, so getPrice(level) is the next level's
    // price.
    if (!define || level >= define->levels)
        return 0;
    return define->getPrice(level);
}

int Tower::getSellPrice() const
{
    if (!define)
        return 0;
    // Example: a level 2 tower with prices 100 and 150 sums to 250 and sells for 200.
    int sum = 0;
    for (int i = 0; i < level; ++i)
        sum += define->getPrice(i);
    return static_cast<int>(static_cast<double>(sum) * 0.8);
}

void Tower::setTarget(Goods* newTarget)
{
    // The same pointer returns early. The new target is retained before the old one is released,
    // so the object is never released while still in use.
    if (newTarget == target)
        return;
    if (newTarget)
        newTarget->retain();
    if (target)
        target->release();
    target = newTarget;
}

void Tower::findTarget() { setTarget(searchCandidates(false)); }

bool Tower::heldByFlyingProjectile(Goods* candidate) const
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(projectiles, item)
    {
        auto* shot = static_cast<Projectile*>(item);
        if (shot->state == Projectile::kFlying && shot->target == candidate)
            return true;
    }
    return false;
}

Goods* Tower::searchCandidates(bool excludeFlyingTargets)
{
    DataModel* model = DataModel::getModel();
    Goods* designated = model->playerTarget;
    // The player's designated target takes priority when its pending hit points are above 0 and it
    // is in range, whatever the exclusion flag.
    if (designated && designated->pendingHitPoints > 0 && isInRange(designated))
        return designated;
    if (model->aliveCount > 0 && model->creepPool) {
        // Creeps are scanned in spawn order, and the first match wins; a serial whose index falls
        // outside the pool is skipped.
        for (int serial = 0; serial < model->spawnSerial; ++serial) {
            const int index = model->getCreepIndex(serial);
            if (index < 0 || static_cast<uint32_t>(index) >= model->creepPool->count())
                continue;
            auto* creep = static_cast<Goods*>(model->creepPool->objectAtIndex(static_cast<uint32_t>(index)));
            if (creep->hitPoints > 0 && creep->pendingHitPoints > 0 && isInRange(creep) &&
                !(excludeFlyingTargets && heldByFlyingProjectile(creep)))
                return creep;
        }
    }
    // The boss or gate is tried only after every creep.
    Goods* boss = model->bossOrGate();
    if (boss && isInRange(boss) && !(excludeFlyingTargets && heldByFlyingProjectile(boss)))
        return boss;
    return nullptr;
}

void Tower::searchTick(float)
{
    findTarget();
    if (!target)
        return;
    // Once a target is found, polling stops, elapsed is reset and the attack begins.
    unschedule(schedule_selector(Tower::searchTick));
    elapsed = 1000.0;
    startAttack();
}

KSSpriteFrame* Tower::frameFor(const KSString& format, int row, int index)
{
    // An empty format gives null without a cache lookup; longer names are cut to 127 characters.
    if (format.length() == 0)
        return nullptr;
    char name[128];
    std::snprintf(name, sizeof name, format.getCString(), row, index);
    return KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

KSFiniteTimeAction* Tower::frameAnimation(const KSString& format, int row, int first, int last, float delay)
{
    KSArray* frames = KSArray::create();
    for (int i = first; i <= last; ++i)
        if (KSSpriteFrame* frame = frameFor(format, row, i))
            frames->addObject(frame);
    // With no frames loaded, first 1, last 4 and a delay of 0.1 give a 0.4 s pause. If only some
    // frames load, the animation is shorter.
    if (frames->count() == 0)
        return KSDelayTime::create(delay * static_cast<float>(last >= first ? last - first + 1 : 0));
    return KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, delay));
}

double Tower::wallClockSeconds()
{
    KSTimeVal now;
    KSTime::getTimeOfDay(&now);
    // Seconds plus microseconds, as a double.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

std::string Tower::soundPath() const
{
    return define && define->fireSound ? std::string(define->fireSound->getCString()) : std::string();
}

void Tower::playFireSound()
{
    // A kind without a fire sound plays nothing.
    const std::string path = soundPath();
    if (!path.empty())
        DataModel::getModel()->playEffectFile(path.c_str());
}
