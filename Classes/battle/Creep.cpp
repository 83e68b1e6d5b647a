/*
 * Moves a monster along its waypoint list and applies the slow, stun and marked-strike effects of
 * certain tower kinds on top of the shared Goods behaviour. nextWaypoint advances waypointIndex
 * and turns the sprite, and resumeMove runs a move to the current waypoint at speedFactor, ending
 * with a call to the battle layer's onCreepStep. applySlow sets speedFactor, restarts the move and
 * schedules endSlow, which resets the factor, the level records and the marks before moving on.
 * die plays a sound by kind, queues children for split kinds, starts the model's child timer once,
 * and then hands over to Goods::die.
 */
#include "battle/Creep.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "battle/CreepSpeed.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "defs/ExPower.h"
#include "defs/MonsterDefine.h"
#include "defs/TowerDefine.h"

#include "actions/actions.h"
#include "actions/KSCallFunc.h"
#include "actions/KSCallFuncN.h"

#include <algorithm>
#include <cmath>

using namespace kestrel;

namespace {
constexpr int kBornSound = 11;
constexpr int kLargeDeathSound = 1;
constexpr int kBossDeathSound = 0;
constexpr float kChildTickSeconds = 0.5f;

// Slots of the last slow levels, by tower kind.
constexpr int kSlot50 = 0;
// Indices into lastEffectLevels, one per slowing tower kind.
constexpr int kSlot64 = 1;
constexpr int kSlot60 = 2;
constexpr int kSlot54 = 3;
constexpr int kSlot55 = 4;

// Kinds 21, 23, 25, 27 and 29 split.
bool isSplitKind(int kind) { return kind >= 21 && kind <= 29 && kind % 2 == 1; }

// The index must lie within the path; the entry is read as a point box.
KSPoint pointAt(KSArray* path, int index) { return static_cast<KSNumber*>(path->objectAtIndex(static_cast<uint32_t>(index)))->m_point; }

// The larger-magnitude axis difference; y on a tie.
float longerAxis(KSPoint from, KSPoint to)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // e.g. from (0, 0) to (3, -5) gives -5, and to (5, 5) gives 5 from y.
    return std::fabs(dx) > std::fabs(dy) ? dx : dy;
}
} // namespace

Creep* Creep::create(int kind)
{
    auto* creep = new Creep();
    // A kind with no monster definition is deleted and gives null, even though init succeeded.
    if (!creep->init(kind, 1.0f, nullptr, nullptr) || !creep->getMonsterDefine()) {
        delete creep;
        return nullptr;
    }
    creep->autorelease();
    return creep;
}

MonsterDefine* Creep::getMonsterDefine() const { return dynamic_cast<MonsterDefine*>(define); }

KSObject* Creep::getCurrentWaypoint() const
{
    if (!path || path->count() == 0)
        return nullptr;
    const uint32_t index = static_cast<uint32_t>(waypointIndex);
    // An index past the end is clamped to the last entry; a negative index turns into a large
    // unsigned value and is clamped as well.
    return path->objectAtIndex(index < path->count() ? index : path->count() - 1);
}

KSObject* Creep::nextWaypoint(bool loop)
{
    const int count = path ? static_cast<int>(path->count()) : 0;
    waypointIndex += 1;
    // The index moves first and is valid only from 1 to count − 2; e.g. with 5 points, index 4
    // ends the path or, when looping, restarts at 1.
    if (count < 2 || static_cast<uint32_t>(waypointIndex) > static_cast<uint32_t>(count - 2)) {
        if (!loop)
            return nullptr;
        waypointIndex = 1;
    }
    // Guards the reads of index − 1 and index + 1 below; e.g. a looped two-point path lands on 1,
    // and 1 + 1 is not below 2.
    if (waypointIndex < 1 || waypointIndex + 1 >= count)
        return nullptr;
    const KSPoint previous = static_cast<KSNumber*>(path->objectAtIndex(waypointIndex - 1))->m_point;
    const KSPoint current = static_cast<KSNumber*>(path->objectAtIndex(waypointIndex))->m_point;
    // On a horizontal segment the monster faces along it; on a vertical one it faces where the
    // next segment goes, and a vertical next segment keeps the old facing.
    if (previous.y == current.y) {
        if (previous.x != current.x)
            flipped = previous.x > current.x;
    } else {
        const KSPoint following = static_cast<KSNumber*>(path->objectAtIndex(waypointIndex + 1))->m_point;
        if (following.x != current.x)
            flipped = following.x < current.x;
    }
    setFlipX(flipped);
    return path->objectAtIndex(static_cast<uint32_t>(waypointIndex));
}

float Creep::getSegmentDuration() const
{
    // The duration comes from the table by index, not from positions.
    return speedTable ? speedTable->getDuration(waypointIndex) : -1.0f;
}

void Creep::runMoveAnimation(MonsterDefine* monster)
{
    if (!monster)
        return;
    // Stopped first, so a second call replaces the walk cycle instead of running two.
    stopActionByTag(kWalkTag);
    KSFiniteTimeAction* frames =
        frameSequence(monster->frameFormat.getCString(), kNoRow, monster->frameCount, static_cast<float>(monster->frameDelay));
    // Without a frame action the monster keeps no walk cycle.
    if (!frames)
        return;
    KSAction* walk = KSRepeatForever::create(static_cast<KSActionInterval*>(frames));
    walk->setTag(kWalkTag);
    runAction(walk);
}

void Creep::playBornEffect()
{
    DataModel* model = DataModel::getModel();
    auto* effect = dynamic_cast<MonsterDefine*>(model->getDefine(kBornTag));
    if (effect) {
        auto* child = static_cast<KSSprite*>(getChildByTag(kBornTag));
        // Made once under kBornTag and reused, so later births reset it instead of adding more.
        if (!child) {
            char first[128];
            std::snprintf(first, sizeof first, effect->frameFormat.getCString(), 1);
            child = KSSprite::createWithSpriteFrameName(first);
            if (child) {
                child->setAnchorPoint(KSPoint(0.5f, 0.5f));
                child->setPosition(KSPoint(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
                addChild(child, kBornZ, kBornTag);
            }
        }
        if (child) {
            // The definition's fields drive the effect: speed in ms is the grow and fade time,
            // gold/100 the target scale, and hp the degrees turned; e.g. speed 500, gold 150 and
            // hp 360 grow to 1.5 in 0.5 s, then turn 360° while fading for 0.5 s.
            const float seconds = static_cast<float>(effect->speed) / 1000.0f;
            // Reset from any earlier run, which left it faded, scaled and turned.
            child->stopAllActions();
            child->setVisible(true);
            child->setOpacity(255);
            child->setScale(1.0f);
            child->setRotation(0.0f);
            KSFiniteTimeAction* frames = frameSequence(effect->frameFormat.getCString(), kNoRow, effect->frameCount,
                                                       static_cast<float>(effect->frameDelay));
            KSFiniteTimeAction* grow = KSScaleTo::create(seconds, static_cast<float>(effect->gold) / 100.0f);
            KSFiniteTimeAction* fade = KSSpawn::create(KSRotateBy::create(seconds, static_cast<float>(effect->hp)),
                                                       KSFadeOut::create(seconds));
            child->runAction(frames ? KSSequence::create(frames, grow, fade)
                                    : KSSequence::create(grow, fade));
        }
    }
    // The sound plays even when the effect definition is missing.
    model->playEffect(kBornSound);
}

KSPoint Creep::stepAlongSegment(KSPoint q, float seconds, KSPoint start, KSPoint end) const
{
    const float speed = speedTable ? static_cast<float>(speedTable->speed) : 0.0f;
    // The distance is cut to whole units: factor 1 for 0.25 s at speed 30 gives 7.5, moved 7.
    const float d = std::trunc(speedFactor * seconds * speed);
    // Horizontal when the x values differ; otherwise vertical, by the sign of the y change, so
    // segments are treated as axis-aligned.
    if (start.x < end.x)
        return KSPoint(q.x + d, q.y);
    if (start.x > end.x)
        return KSPoint(q.x - d, q.y);
    return end.y > start.y ? KSPoint(q.x, q.y + d) : KSPoint(q.x, q.y - d);
}

KSPoint Creep::predictPosition(float seconds)
{
    const int count = path ? static_cast<int>(path->count()) : 0;
    // A monster that walks no path stays where it is.
    if (count == 0)
        return getPosition();
    const uint32_t index = static_cast<uint32_t>(waypointIndex);
    // At or past the last target, the prediction is entry count − 2, the last waypoint
    // nextWaypoint hands out.
    if (count < 2 || index > static_cast<uint32_t>(count - 2))
        return pointAt(path, std::max(0, count - 2));
    // Without a usable speed, or before the first segment, the current position is the prediction.
    if (!speedTable || speedTable->speed < 1 || waypointIndex < 1)
        return getPosition();
    KSPoint start = pointAt(path, waypointIndex - 1);
    KSPoint end = pointAt(path, waypointIndex);
    KSPoint q = getPosition();
    // Distance left on the axis where the monster still differs, y first; e.g. at (100, 40)
    // heading to (100, 10) at speed 30, the gap is −30, which leaves 1 s.
    const float gap = end.y - q.y == 0.0f ? end.x - q.x : end.y - q.y;
    const float left = std::fabs(gap / static_cast<float>(speedTable->speed));
    // Time beyond this segment carries into the next one only; end advances only when a further
    // entry exists.
    if (seconds > left) {
        q = stepAlongSegment(q, left, start, end);
        start = end;
        if (waypointIndex + 1 < count)
            end = pointAt(path, waypointIndex + 1);
        seconds -= left;
    }
    return stepAlongSegment(q, seconds, start, end);
}

void Creep::resumeMove()
{
    if (!speedTable || speedTable->speed < 1)
        return;
    KSObject* waypoint = getCurrentWaypoint();
    if (!waypoint)
        return;
    const KSPoint target = static_cast<KSNumber*>(waypoint)->m_point;
    // Longer axis difference over the base speed, then divided by speedFactor; e.g. 60 units at
    // speed 30 and factor 0.5 take 4 s.
    const float d = longerAxis(getPosition(), target) / static_cast<float>(speedTable->speed);
    // A stopped monster stands still until its stun ends.
    if (speedFactor <= 0.0f)
        return;
    DataModel* model = DataModel::getModel();
    KSFiniteTimeAction* move = KSMoveTo::create(std::fabs(d) / speedFactor, target);
    // With a battle layer the move ends by calling its onCreepStep with this creep; otherwise the
    // bare move runs.
    KSAction* step = model->battleLayer
                         ? KSSequence::create(move, KSCallFuncN::create(model->battleLayer,
                                                                        callfuncN_selector(TutorialLayer::onCreepStep)))
                         : static_cast<KSAction*>(move);
    // The tag and moveTag let applySlow and endSlow stop this move later.
    step->setTag(kResumeTag);
    moveTag = kResumeTag;
    runAction(step);
}

void Creep::applySlow(ExPower* effect)
{
    if (!effect)
        return;
    // A negative multiplier is raised to 0, which makes resumeMove leave the monster standing
    // until the slow ends.
    speedFactor = static_cast<float>(std::max(0.0, effect->multiplier));
    // All three movement tags are stopped first, so only one move and one slow timer run.
    for (int tag : {kSlowTag, kMoveTag, kResumeTag})
        stopActionByTag(tag);
    // resumeMove restarts the walk at the new factor at once, and endSlow restores it after the
    // record's duration.
    KSAction* slow = KSSequence::create(KSCallFunc::create(this, callfunc_selector(Creep::resumeMove)),
                                        KSDelayTime::create(static_cast<float>(effect->duration)),
                                        KSCallFunc::create(this, callfunc_selector(Creep::endSlow)));
    slow->setTag(kSlowTag);
    moveTag = kSlowTag;
    runAction(slow);
}

void Creep::endSlow()
{
    speedFactor = 1.0f;
    setScale(1.0f);
    // With every slot at -1, a tower of any level may slow again.
    std::fill(std::begin(lastEffectLevels), std::end(lastEffectLevels), -1);
    markedBy60 = false;
    struckBy60 = false;
    stopActionByTag(kMoveTag);
    stopActionByTag(kResumeTag);
    clearEffects(kFirstClearedTag);
    resumeMove();
}

// Blocked only by a strictly higher earlier level; an equal level replaces it, and -1 lets any
// level in.
bool Creep::slowBlocked(int slot, int levelIndex) const { return levelIndex < lastEffectLevels[slot]; }

bool Creep::applyDamage(TowerDefine* tower, int levelIndex, float factor)
{
    // A true result from Goods::applyDamage returns at once and skips every tower effect below.
    if (Goods::applyDamage(tower, levelIndex, factor))
        return true;
    // The effect is read for level index + 1.
    ExPower* effect = tower->getEffect(levelIndex + 1);
    // Kinds 50, 54 and 55 are skipped while another status tag is active (-117, -118, -125), and
    // each clears one status before slowing; kind 64 is blocked only by its own level.
    switch (tower->id) {
    case 50:
        if (slowBlocked(kSlot50, levelIndex) || hasActiveEffect(-117))
            break;
        lastEffectLevels[kSlot50] = levelIndex;
        clearEffects(-118);
        applySlow(effect);
        break;
    case 54:
        if (slowBlocked(kSlot54, levelIndex) || hasActiveEffect(-118))
            break;
        lastEffectLevels[kSlot54] = levelIndex;
        clearEffects(-90);
        applySlow(effect);
        break;
    case 55:
        if (slowBlocked(kSlot55, levelIndex) || hasActiveEffect(-125))
            break;
        lastEffectLevels[kSlot55] = levelIndex;
        clearEffects(-121);
        applySlow(effect);
        break;
    case 64:
        if (slowBlocked(kSlot64, levelIndex))
            break;
        lastEffectLevels[kSlot64] = levelIndex;
        clearEffects(-117);
        applySlow(effect);
        break;
    case 60:
        strikeMarked(tower, levelIndex);
        break;
    default:
        break;
    }
    return false;
}

void Creep::strikeMarked(TowerDefine* tower, int levelIndex)
{
    KSNode* stunMark = getChildByTag(-98);
    // A strike needs an earlier mark by kind 60 and happens once per mark; a visible stun mark or
    // a higher earlier level also prevents it.
    if (struckBy60 || slowBlocked(kSlot60, levelIndex) || (stunMark && stunMark->isVisible()) || !markedBy60)
        return;
    ExPower* effect = tower->getEffect(levelIndex + 1);
    struckBy60 = true;
    lastEffectLevels[kSlot60] = levelIndex;
    clearEffects(-125);
    // A missing effect deals 0 damage but still uses up the strike.
    const int damage = effect ? effect->amount : 0;
    hitPoints -= damage;
    pendingHitPoints -= damage;
    // A lethal strike clears both flags and dies through dieFromEffect with the tower's kind.
    if (hitPoints <= 0) {
        markedBy60 = false;
        struckBy60 = false;
        dieFromEffect(tower->id);
        return;
    }
    // A survivor stays marked, but struckBy60 prevents a second strike until endSlow clears both
    // flags.
    markedBy60 = true;
    clearEffects(-115);
    playHitEffect(tower, false);
    applySlow(effect);
    updateHealthBar();
}

void Creep::vanish()
{
    setVisible(false);
    hitPoints = -1;
    pendingHitPoints = -1;
    // Schedules and actions stop too, so nothing moves or fires a callback on the hidden monster.
    unscheduleAllSelectors();
    stopAllActions();
}

int Creep::pathNumber() const
{
    // Any path other than pathPoints1, including none, counts as 2.
    return path && path == DataModel::getModel()->pathPoints1 ? 1 : 2;
}

void Creep::playDeathSound()
{
    DataModel* model = DataModel::getModel();
    const int kind = getKind();
    // Kinds above 41 play sound 1, kinds 35 to 41 play sound 0, and smaller kinds play their own
    // monster sound.
    if (kind > 41)
        model->playEffect(kLargeDeathSound);
    else if (kind >= 35)
        model->playEffect(kBossDeathSound);
    else
        model->playMonsterSound(kind);
}

void Creep::die()
{
    // The dead flag makes a second call do nothing, so the children and the gem drop happen once.
    if (dead)
        return;
    dead = true;
    DataModel* model = DataModel::getModel();
    const int kind = getKind();
    playDeathSound();
    if (isSplitKind(kind)) {
        // The definition's levels field is passed as the child count.
        model->addChildCreep(getPosition(), pathNumber(), waypointIndex, define->levels, kind);
        // One timer serves all pending children; it starts only when not already running and ticks
        // every 0.5 s.
        if (!model->childTimerRunning && model->battleLayer) {
            model->childTimerRunning = true;
            model->battleLayer->schedule(schedule_selector(TutorialLayer::spawnChildTick), kChildTickSeconds);
        }
    }
    // The drop point is shifted left by the width less 6 and up by half the height; e.g. a 40×30
    // creep at (200, 100) drops at (166, 115).
    model->countDownGemDrop(getPosition() + KSPoint(6.0f - getContentSize().width, getContentSize().height / 2));
    // Goods::die runs last, after the position has been read for the children and the drop.
    Goods::die();
}
