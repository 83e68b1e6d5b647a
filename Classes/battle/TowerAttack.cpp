/*
 * Runs a tower's attack cycle. startAttack may first turn the turret toward where the target will
 * be, then either calls fire directly or starts attackTick. attackTick drops a dead or
 * out-of-range target and otherwise calls fire once both the summed tick time and the scaled
 * wall-clock time pass the fire interval. fire plays the firing animation, reserves projectiles
 * from the tower's pool and ends in shoot, which launches the next reserved shot or retargets. The
 * pool is the projectiles array, scanned in a circle by findProjectile starting after
 * preparedIndex or firingIndex; launchFragments sends secondary shots from a hit point to live
 * obstacles.
 */
#include "battle/Tower.h"

#include "actions/KSCallFunc.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Goods.h"
#include "battle/Projectile.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "defs/ExPower.h"
#include "defs/TowerDefine.h"
#include "platform/RandomSource.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSpriteFrame.h"

#include <cmath>
#include <vector>

using namespace kestrel;

namespace {
// Degrees per radian (180/π), used to turn the kspToAngle result into degrees.
constexpr float kDegrees = 57.29578f;

// The angle is scaled to degrees, negated and offset by 90. For example, an angle of 0 gives 90
// and an angle of π/2 gives 0.
float facingAngle(KSPoint from, KSPoint to) { return -kspToAngle(to - from) * kDegrees + 90.0f; }

bool isSpinningKind(int kind) { return kind == 52 || kind == 55; }
bool isArrowKind(int kind) { return kind == 57 || kind == 60 || kind == 62; }
} // namespace

// With no target, the tower only goes back to searching. A turning tower first rotates, and the
// rest of the attack starts from the callback at the end of that rotation.
void Tower::startAttack()
{
    if (!target) {
        schedule(schedule_selector(Tower::searchTick), kSearchInterval);
        return;
    }
    const int kind = getKind();
    if (turns) {
        // The second angle aims at where the target will be after the turn itself. The turn takes
        // |first|/180 seconds of prediction, so a 90° turn looks 0.5 s ahead.
        const float first = getTurnAngle(target, 0.0f);
        const float turn = getTurnAngle(target, std::fabs(first) / 180.0f);
        // The turn lasts |turn|/180 × 0.8 s, so a full 180° turn takes 0.8 s. Kind 56 fires
        // straight away, while the other kinds start the per-tick attack.
        auto* sequence = KSSequence::create(
            KSRotateBy::create(std::fabs(turn) / 180.0f * 0.8f, turn),
            KSCallFunc::create(this, kind == 56 ? callfunc_selector(Tower::fire)
                                                : callfunc_selector(Tower::beginAttackTicks)),
            nullptr);
        // Tagged so the running turn can be told apart from the firing actions on the same turret.
        sequence->setTag(kTurnTag);
        turret->runAction(sequence);
        return;
    }
    if (kind == 53)
        fire();
    else
        beginAttackTicks();
}

void Tower::beginAttackTicks()
{
    attacking = true;
    // Lets the first attackTick skip the range check, so a target that was reachable when the
    // attack began is not dropped on that tick.
    skipRangeCheck = true;
    // No interval is given to schedule here, unlike the search schedules.
    schedule(schedule_selector(Tower::attackTick));
}

// Returns the signed rotation, normalised to (-180, 180], that points the turret at the
// candidate's position predicted `seconds` ahead. For example, a facing of 260° with the turret at
// 0° gives -100°, so the turret turns the short way.
float Tower::getTurnAngle(Goods* candidate, float seconds)
{
    const KSPoint aim = candidate->predictPosition(seconds);
    float angle = facingAngle(getPosition(), aim) - turret->getRotation();
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}

void Tower::attackTick(float dt)
{
    // Stops attacking on a missing target, a target with no pending or current hit points, or a
    // target out of range (unless this is the first tick).
    if (!target || target->pendingHitPoints < 1 || target->hitPoints < 1 || (!skipRangeCheck && !isInRange(target))) {
        unschedule(schedule_selector(Tower::attackTick));
        // Searching is only rescheduled when an attack was running, so a repeated stop does not
        // schedule it twice. Kinds 64 and above search on their own interval.
        if (attacking) {
            attacking = false;
            schedule(schedule_selector(Tower::searchTick),
                     getKind() >= 64 ? kParvelSearchInterval : kSearchInterval);
        }
        return;
    }
    // Only monster targets are tracked frame by frame; other goods keep the angle from the initial
    // turn.
    if (turns && target->getKind() >= DataModel::kFirstMonsterKind)
        turret->setRotation(facingAngle(getPosition(), target->getPosition()));
    skipRangeCheck = false;
    elapsed += dt;
    // A non-positive interval means this tower never fires from the tick.
    const int intervalMs = define->getFireInterval(level);
    if (intervalMs <= 0)
        return;
    // Milliseconds become seconds and are scaled by the global factor. For example, 800 ms with a
    // factor of 0.5 gives 0.4 s.
    const double interval =
        static_cast<double>(intervalMs) * 0.001 * static_cast<double>(DataModel::getModel()->fireIntervalFactor);
    const double now = wallClockSeconds();
    // A lastFireTime of 0 means no shot yet. After that, real time since the last shot is
    // multiplied by the scheduler's time scale, so at double speed 0.25 s of wall time counts as
    // 0.5 s.
    if (lastFireTime != 0.0) {
        const double scale = getScheduler() ? static_cast<double>(getScheduler()->m_fTimeScale) : 1.0;
        if ((now - lastFireTime) * scale <= interval)
            return;
    }
    // Both gates must pass: the scaled wall clock and the dt summed since the last shot.
    if (elapsed <= interval)
        return;
    // Resets the summed time, so the next shot needs another full interval of ticks.
    elapsed = 1e-8;
    lastFireTime = now;
    fire();
}

void Tower::fire()
{
    const int kind = getKind();
    const float frameDelay = static_cast<float>(define->fireFrameDelay);
    KSFiniteTimeAction* firing = nullptr;
    // Spinning kinds rotate the turret by turretTurn instead of playing frames. The other kinds
    // animate from frame 2 and go back to the original frame only below kind 64.
    if (isSpinningKind(kind)) {
        firing = KSRotateBy::create(frameDelay, static_cast<float>(define->turretTurn));
    } else {
        firing = frameAnimation(define->frameFormat, level, 2, define->fireFrameCount, frameDelay);
        if (auto* animate = dynamic_cast<KSAnimate*>(firing))
            animate->getAnimation()->setRestoreOriginalFrame(kind < 64);
    }

    // Arrow kinds reserve one projectile per effect count, and none when there is no effect for
    // this level. Every other kind reserves exactly one.
    if (isArrowKind(kind)) {
        ExPower* effect = define->getEffect(level);
        const int count = effect ? effect->count : 0;
        for (int i = 0; i < count; ++i)
            prepareProjectile(false);
    } else {
        prepareProjectile(false);
    }

    // Kind 56 loops its firing animation (when it is an interval action) and shoots at once
    // without waiting for the animation.
    if (kind == 56) {
        KSAction* forever = dynamic_cast<KSActionInterval*>(firing)
                                ? static_cast<KSAction*>(KSRepeatForever::create(static_cast<KSActionInterval*>(firing)))
                                : static_cast<KSAction*>(firing);
        forever->setTag(kFireAnimationTag);
        turret->runAction(forever);
        shoot();
        return;
    }
    firing->setTag(kFireAnimationTag);
    // The shot is released by the callback after the firing animation, so the launch matches its
    // last frame.
    std::vector<KSFiniteTimeAction*> steps{firing, KSCallFunc::create(this, callfunc_selector(Tower::shoot))};
    if (kind == 64 || kind == 65) {
        // The Parvel's recoil after the shot.
        std::vector<int> rows{4, 4, 4, 4};
        if (kind == 65) {
            for (int i = 0; i < 4; ++i)
                rows.insert(rows.end(), {5, 6});
        } else {
            for (int i = 0; i < 2; ++i)
                rows.insert(rows.end(), {5, 6, 7, 8});
        }
        rows.push_back(1);
        KSArray* frames = KSArray::create();
        // Frames missing from the cache are skipped. If none are found, the recoil step is left
        // out.
        for (int index : rows)
            if (KSSpriteFrame* frame = frameFor(define->frameFormat, level, index))
                frames->addObject(frame);
        if (frames->count() > 0)
            steps.push_back(KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, frameDelay)));
    }
    KSSequence* sequence = KSSequence::createFromList(steps.data(), steps.size());
    sequence->setTag(kFireTag);
    turret->runAction(sequence);
}

// Returns null for a missing pool or any out-of-range index, including the -1 that findProjectile
// returns when nothing matches.
Projectile* Tower::projectileAt(int index) const
{
    if (!projectiles || index < 0 || static_cast<uint32_t>(index) >= projectiles->count())
        return nullptr;
    return static_cast<Projectile*>(projectiles->objectAtIndex(static_cast<uint32_t>(index)));
}

// Finds a pooled projectile with the given state and primary/secondary flag. Reserved shots are
// searched after firingIndex and other states after preparedIndex, so shots are used in turn
// rather than always from index 0.
int Tower::findProjectile(int state, bool secondaryShot) const
{
    const int count = projectiles ? static_cast<int>(projectiles->count()) : 0;
    if (count == 0)
        return -1;
    int start = state == Projectile::kReserved ? firingIndex : preparedIndex;
    // An invalid remembered index becomes -1, so the scan starts at 0.
    if (start < -1 || start >= count)
        start = -1;
    // One turn of the pool at most, whatever the remembered indexes hold.
    for (int step = 1; step <= count; ++step) {
        // With count 4 and start 2 the scan checks 3, 0, 1, 2, and returns -1 if none match.
        const int index = (start + step + count) % count;
        Projectile* shot = projectileAt(index);
        if (shot->state == state && shot->secondary == secondaryShot)
            return index;
    }
    return -1;
}

// Returns null when this kind has no projectile type or the projectile's init fails. Callers then
// reserve nothing.
Projectile* Tower::makeProjectile(bool secondaryShot)
{
    Projectile* shot = Projectile::createForKind(getKind());
    if (!shot || !shot->initWithTower(this, target, secondaryShot))
        return nullptr;
    return shot;
}

// Sets the spawn point and anchor for each kind. Kinds not listed keep whatever position the
// projectile had.
void Tower::placeProjectile(Projectile* shot)
{
    const KSPoint at = getPosition();
    const float height = getContentSize().height;
    switch (getKind()) {
    case 49:
    case 60:
        shot->setPosition(at + KSPoint(0.0f, height * 0.72f));
        shot->setAnchorPoint(KSPoint(0.5f, 0.0f));
        break;
    case 52:
    case 55:
        shot->setPosition(at);
        shot->setAnchorPoint(KSPoint(0.5f, 0.5f));
        break;
    case 64:
        // Kind 64 measures from the turret's bounding box rather than the tower's content size.
        shot->setPosition(at + KSPoint(0.0f, turret->boundingBox().size.height * 0.25f));
        shot->setAnchorPoint(KSPoint(0.5f, 0.5f));
        break;
    case 53:
    case 57:
    case 59:
        shot->setPosition(at);
        shot->setAnchorPoint(KSPoint(0.5f, 0.0f));
        break;
    case 56:
        shot->setPosition(at + KSPoint(0.0f, height * 0.7f));
        shot->setAnchorPoint(KSPoint(0.5f, 0.0f));
        break;
    case 62:
        shot->setPosition(at);
        shot->setAnchorPoint(KSPoint(0.5f, 0.5f));
        break;
    default:
        break;
    }
}

void Tower::prepareProjectile(bool secondaryShot)
{
    Projectile* shot = nullptr;
    int index = -1;
    // Primary shots reuse a free primary from the pool. Secondary shots are always newly created.
    if (!secondaryShot) {
        index = findProjectile(Projectile::kFree, false);
        shot = projectileAt(index);
    }
    if (!shot) {
        // Kind 53 keeps at most `level` projectiles in total. When the pool is full and none is
        // free, nothing is reserved.
        if (getKind() == 53 && static_cast<int>(projectiles->count()) >= level)
            return;
        shot = makeProjectile(secondaryShot);
        if (!shot)
            return;
        placeProjectile(shot);
        if (getParent())
            getParent()->addChild(shot, kProjectileZ);
        projectiles->addObject(shot);
        // A new shot is appended, so its index is the last one.
        index = static_cast<int>(projectiles->count()) - 1;
    }
    shot->setMonster(target);
    shot->state = Projectile::kReserved;
    if (getKind() == 53)
        shot->setVisible(false);
    // Recording the index makes the next search for a free shot start after this one.
    preparedIndex = index;
}

// Launches the next reserved primary shot. Without one, or without a target for it, the attack
// tick stops and the tower searches again.
void Tower::shoot()
{
    const int index = findProjectile(Projectile::kReserved, false);
    firingIndex = index;
    Projectile* shot = projectileAt(index);
    if (!shot || !shot->target) {
        unschedule(schedule_selector(Tower::attackTick));
        schedule(schedule_selector(Tower::searchTick), kSearchInterval);
        return;
    }
    const int kind = getKind();
    // Kinds 52, 55 and 64 launch at their reserved target as-is. The other kinds retarget when
    // that target is already fully claimed by pending damage or out of range.
    if (kind != 52 && kind != 55 && kind != 64) {
        if (shot->target->pendingHitPoints < 1 || !isInRange(shot->target)) {
            findTarget();
            if (!target) {
                // With nothing left to hit, the reserved shot goes back to the pool. Unless an
                // attack was running, or the kind is 53 or 56, the tower stays as it is.
                shot->returnToPool();
                if (!attacking && kind != 53 && kind != 56)
                    return;
                attacking = false;
                unschedule(schedule_selector(Tower::attackTick));
                // Kind 56's firing loop runs forever, so it is stopped here and the turret is
                // shown at rest on frame 1.
                if (kind == 56) {
                    turret->stopAllActions();
                    if (KSSpriteFrame* rest = frameFor(define->frameFormat, level, 1))
                        turret->setDisplayFrame(rest);
                }
                schedule(schedule_selector(Tower::searchTick), kSearchInterval);
                return;
            }
            shot->setMonster(target);
        }
    }
    shot->launch();
    playFireSound();
}

// Sends as many secondary shots as the level effect's duration value toward live obstacles.
// Nothing is sent when there are no obstacles or that value is below 1.
void Tower::launchFragments(KSPoint hitPoint)
{
    DataModel* model = DataModel::getModel();
    const int obstacleCount = model->obstacles ? static_cast<int>(model->obstacles->count()) : 0;
    ExPower* effect = define ? define->getEffect(level) : nullptr;
    const int fragments = effect ? static_cast<int>(effect->duration) : 0;
    if (obstacleCount == 0 || fragments < 1)
        return;
    for (int k = fragments; k >= 1; --k) {
        int index = findProjectile(Projectile::kFree, true);
        if (index < 0) {
            // When no free secondary exists, a new one is made and the index of the one just
            // prepared is read back.
            prepareProjectile(true);
            index = preparedIndex;
        }
        Projectile* fragment = projectileAt(index);
        // If making a secondary failed, preparedIndex still points at an older shot, and this
        // check ends the loop.
        if (!fragment || !fragment->secondary)
            return;
        firingIndex = index;
        // The pick moves one place when it repeats the last fragment's obstacle. The forward scan
        // then takes the first obstacle at or after it that still has both pending and current hit
        // points.
        int pick = RandomSource::uniform(obstacleCount);
        if (pick == m_lastFragmentTarget)
            pick = (pick + 1) % obstacleCount;
        Goods* chosen = nullptr;
        int chosenIndex = -1;
        for (int step = 0; step < obstacleCount && !chosen; ++step) {
            const int candidateIndex = (pick + step) % obstacleCount;
            auto* candidate = static_cast<Goods*>(model->obstacles->objectAtIndex(static_cast<uint32_t>(candidateIndex)));
            if (candidate->pendingHitPoints >= 1 && candidate->hitPoints >= 1) {
                chosen = candidate;
                chosenIndex = candidateIndex;
            }
        }
        if (!chosen) {
            fragment->returnToPool();
            return;
        }
        fragment->setMonster(chosen);
        KSPoint from = hitPoint;
        // Fragments are spread vertically by half a fragment height. With 3 fragments, k = 3, 2, 1
        // gives offsets -0.5h, 0 and +0.5h; a single fragment starts at the hit point.
        if (fragments > 1)
            from = hitPoint + KSPoint(0.0f, static_cast<float>(fragments - 1 - k) * fragment->getContentSize().height * 0.5f);
        fragment->launchFrom(from);
        m_lastFragmentTarget = chosenIndex;
    }
}
