/*
 * Flies one arrow of a fan straight past its target's predicted position and resolves hits each
 * frame. launchWithSpread needs a tower with a define and a target. It turns the arrow, computes
 * its destination and starts a tagged move plus flightTick. flightTick tests monsters first, then
 * the tower's target or obstacles, then the boss. It calls endFlight, which returns the arrow to
 * the pool, on a hit or once the arrow leaves the screen.
 */
#include "battle/ArrowProj.h"

#include "actions/KSMoveTo.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/ExPower.h"
#include "defs/TowerDefine.h"
#include "CPlatfromSizeAdapter.h"

using namespace kestrel;

namespace {
// Conversion factors between radians and degrees for the sprite and destination rotations.
constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
constexpr int kLargeMonsterKind = 34;

// Shrinks a box about its centre: share 0.3 turns a 100×50 box into 30×15, shifted by 35 and 17.5.
KSRect scaledBox(KSNode* node, float share)
{
    const KSRect box = node->boundingBox();
    const float w = box.size.width * share;
    const float h = box.size.height * share;
    return KSRect(box.origin.x + (box.size.width - w) * 0.5f, box.origin.y + (box.size.height - h) * 0.5f, w, h);
}
} // namespace

ArrowProj* ArrowProj::create()
{
    auto* shot = new ArrowProj();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}

void ArrowProj::launchWithSpread(int spreadIndex)
{
    if (!tower || !tower->define || !target) {
        returnToPool();
        return;
    }
    const int towerKind = kind();
    spread = spreadIndex;
    // A kind-57 tower at level 1 sends its lane-0 arrow along lane 1 instead.
    const int lane = towerKind == 57 && tower->level == 1 && spreadIndex == 0 ? 1 : spreadIndex;
    if (level != tower->level)
        refreshForLevel();
    const KSPoint base = tower->getPosition();
    // Aims at where the target will be after the flight time to its current position.
    const KSPoint aim = target->predictPosition(tower->getFlightTime(target->getPosition()));
    const float angle = kspToAngle(aim - base);

    float step = 0.0f;
    TowerDefine* define = tower->define;
    // Kind 60 takes its angle step from the record of lane + 1 (extra). Other kinds take it from
    // the arrow's level record: multiplier for kind 57, duration otherwise.
    if (towerKind == 60) {
        if (ExPower* record = define->getEffect(lane + 1))
            step = static_cast<float>(record->extra);
    } else if (ExPower* record = define->getEffect(level)) {
        step = towerKind == 57 ? static_cast<float>(record->multiplier) : static_cast<float>(record->duration);
    }
    // Offset in degrees, e.g. step 10 in lane -1 gives -10; it tilts the sprite and rotates the
    // destination alike.
    const float offset = step * static_cast<float>(lane);
    if (tower->orientsProjectile)
        setRotation(angle * -kDegrees + 90.0f - offset);
    // The turret follows the lane-0 arrow, or at tower level 1 the lane-1 arrow plus one step.
    if (tower->turns && tower->turret) {
        if (lane == 0)
            tower->turret->setRotation(getRotation());
        else if (tower->level == 1 && lane == 1)
            tower->turret->setRotation(getRotation() + step);
    }
    setPosition(base);
    setVisible(true);
    state = kFlying;
    resumeSchedulerAndActions();
    // The end point lies 1.25 design widths from the tower along the aim, then is rotated about
    // the tower by the lane offset.
    const KSPoint straight = base + kspNormalize(aim - base) * (designWidth() * 1.25f);
    destination = kspRotateByAngle(straight, base, offset * kRadians);
    // Duration is distance over flightSpeed, so every lane flies at the same speed; the tag lets
    // endFlight stop just this move.
    auto* move = KSMoveTo::create(kspDistance(base, destination) / flightSpeed(), destination);
    move->setTag(kFlightTag);
    runAction(move);
    schedule(schedule_selector(ArrowProj::flightTick));
}

// A hit counts when either the tip or the arrow's own position lies inside the victim's box.
bool ArrowProj::strikes(Goods* victim, KSPoint tip) const
{
    const KSRect box = victim->boundingBox();
    return box.containsPoint(tip) || box.containsPoint(getPosition());
}

void ArrowProj::flightTick(float)
{
    if (state != kFlying || !tower || !tower->define) {
        endFlight();
        return;
    }
    const KSPoint at = getPosition();
    // The tip is one sprite height ahead along the remaining path to the destination.
    const KSPoint tip = at + kspNormalize(destination - at) * getContentSize().height;
    const float factor = damageFactor();
    const int value = expectedDamage(factor);
    bool struck = false;

    KSObject* item = nullptr;
    // Monsters above kind 34 are tested against a box cut to 30% per side. The first living match
    // takes the full value and no other victim is tried.
    if (Goods* monster = firstLivingMonster([&tip](Goods* candidate) {
            const KSRect box =
                candidate->getKind() > kLargeMonsterKind ? scaledBox(candidate, 0.3f) : candidate->boundingBox();
            return box.containsPoint(tip);
        })) {
        hurtTarget(monster, factor, value);
        struck = true;
    }
    if (!struck) {
        const int towerKind = kind();
        float share = 1.0f;
        // Kind 62 scales damage to non-monsters by its level record's multiplier, e.g. value 40
        // with multiplier 0.5 gives 20.
        if (towerKind == 62)
            if (ExPower* record = tower->define->getEffect(level))
                share = static_cast<float>(record->multiplier);
        const int shareValue = static_cast<int>(static_cast<float>(value) * share);
        // A kind-60 lane-0 arrow whose in-range target has an obstacle kind can hurt only that
        // target. Otherwise, every living obstacle touched this tick is hurt, so one arrow may
        // damage several.
        if (target && target->getKind() <= Goods::kLastObstacleKind && spread == 0 && towerKind == 60 &&
            tower->isInRange(target)) {
            if (target->hitPoints >= 1 && strikes(target, tip)) {
                hurtTarget(target, factor * share, shareValue);
                struck = true;
            }
        } else {
            KSArray* obstacles = livingObstacles();
            KS_ARRAY_FOREACH(obstacles, item)
            {
                auto* obstacle = static_cast<Goods*>(item);
                if (obstacle->hitPoints >= 1 && strikes(obstacle, tip)) {
                    hurtTarget(obstacle, factor * share, shareValue);
                    struck = true;
                }
            }
        }
        // The boss is tested only when nothing else was struck this tick.
        if (!struck)
            if (Goods* boss = livingBoss())
                if (strikes(boss, tip)) {
                    hurtTarget(boss, factor * share, shareValue);
                    struck = true;
                }
    }
    // The arrow also ends once its position leaves the design-size rectangle based at the origin.
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    const KSRect screen(0.0f, 0.0f, design.width, design.height);
    if (struck || !screen.containsPoint(getPosition()))
        endFlight();
}

void ArrowProj::endFlight()
{
    unschedule(schedule_selector(ArrowProj::flightTick));
    stopActionByTag(kFlightTag);
    returnToPool();
    destination = KSPoint(0.0f, 0.0f);
}
