/*
 * Drives SunProj's area shot from launch to blast. launch resets the pooled projectile and runs
 * one action sequence: the optional projectile frames, then applyAreaDamage, then a fade-out.
 * applyAreaDamage hurts every target in reach once, then clears the monster and sets the state to
 * kFree while the fade is still running.
 */
#include "battle/SunProj.h"

#include "actions/KSCallFunc.h"
#include "actions/KSFadeOut.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "defs/TowerDefine.h"

using namespace kestrel;

namespace {
// The blast picture's fade when the definition gives none.
constexpr float kDefaultFade = 0.3f;
} // namespace

SunProj* SunProj::create()
{
    auto* shot = new SunProj();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}

void SunProj::launch()
{
    // Without an owning tower or its definition, the shot goes back to the pool instead of
    // running.
    if (!tower || !tower->define) {
        returnToPool();
        return;
    }
    TowerDefine* define = tower->define;
    // A reused shot ends its last use faded out and may still hold old actions, so visibility,
    // opacity and actions are reset before the new sequence starts.
    setVisible(true);
    setOpacity(255);
    stopAllActions();
    resumeSchedulerAndActions();
    level = tower->level;
    state = kFlying;
    // The projectile frames use the tower's level as their row; without frames the blast fires at
    // once.
    KSFiniteTimeAction* frames =
        define->projectileFrames
            ? Tower::frameAnimation(*define->projectileFrames, level, 1, define->projectileFrameCount,
                                    static_cast<float>(define->projectileFrameDelay))
            : nullptr;
    // A fade time of 0 or less in the definition falls back to 0.3 s.
    const float fade = define->effectFadeTime > 0.0 ? static_cast<float>(define->effectFadeTime) : kDefaultFade;
    KSCallFunc* blast = KSCallFunc::create(this, callfunc_selector(SunProj::applyAreaDamage));
    KSSequence* sequence = frames ? KSSequence::create(frames, blast, KSFadeOut::create(fade))
                                  : KSSequence::create(blast, KSFadeOut::create(fade));
    sequence->setTag(kBlastTag);
    runAction(sequence);
}

void SunProj::applyAreaDamage()
{
    if (!tower || !tower->define)
        return;
    // The factor and the damage are computed once and shared by every target this blast hits.
    const float factor = damageFactor();
    const int value = expectedDamage(factor);
    const KSPoint at = getPosition();
    const float radius = static_cast<float>(tower->rangeRadius);
    KSObject* item = nullptr;
    KSArray* obstacles = livingObstacles();
    KS_ARRAY_FOREACH(obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        // Obstacles are measured from the tower through isInRange, not from the blast point.
        if (obstacle->hitPoints >= 1 && tower->isInRange(obstacle))
            hurtTarget(obstacle, factor, value);
    }
    KSArray* monsters = livingMonsters();
    KS_ARRAY_FOREACH(monsters, item)
    {
        auto* monster = static_cast<Goods*>(item);
        // Example: with a radius of 100, a monster 50 wide is hit when its centre lies nearer than
        // 121 to the blast.
        if (monster->hitPoints > 0 && kspDistance(monster->getPosition(), at) < radius + 0.42f * monster->boundingBox().size.width)
            hurtTarget(monster, factor, value);
    }
    // The boss is tested against the bare radius, with no allowance for its size.
    if (Goods* boss = livingBoss())
        if (kspDistance(boss->getPosition(), at) < radius)
            hurtTarget(boss, factor, value);
    setMonster(nullptr);
    state = kFree;
}
