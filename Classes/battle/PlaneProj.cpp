/*
 * Fires the plane strike, which flies once from the tower along the line to the target. launch
 * places the strike at the tower and turns it and the tower's turret towards the target. It then
 * queues a single call that damages everything whose cross meets the line from the tower to a far
 * point, fades the strike out and marks it free. Without a tower, a definition or a target, the
 * strike stops and hides instead.
 */
#include "battle/PlaneProj.h"

#include "actions/KSCallFunc.h"
#include "actions/KSFadeOut.h"
#include "base/KSPointMath.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "defs/TowerDefine.h"

using namespace kestrel;

namespace {
constexpr float kDegrees = 57.29578f;
// The strike's fade when the definition gives none.
constexpr float kDefaultFade = 0.3f;
} // namespace

PlaneProj* PlaneProj::create()
{
    auto* shot = new PlaneProj();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}

void PlaneProj::launch()
{
    if (!tower || !tower->define || !target) {
        stopFire();
        return;
    }
    // A reused strike may still be fading from its last flight.
    stopAllActions();
    if (level != tower->level) {
        level = tower->level;
        showFrame(level, 1);
    }
    const KSPoint base = tower->getPosition();
    const KSPoint aim = target->getPosition();
    setPosition(base);
    setRotation(-kspToAngle(aim - base) * kDegrees + 90.0f);
    if (tower->turret)
        tower->turret->setRotation(getRotation());
    setOpacity(255);
    state = kFlying;
    // The far point lies 1.25 design widths from the tower along the aim; with the 960-wide
    // fallback design that is 1200 units.
    farPoint = base + kspNormalize(aim - base) * (designWidth() * 1.25f);
    setVisible(true);
    resumeSchedulerAndActions();
    runAction(KSCallFunc::create(this, callfunc_selector(PlaneProj::strikeOnce)));
}

void PlaneProj::strikeOnce() { damageTick(0.0f); }

void PlaneProj::damageTick(float)
{
    if (!tower || !tower->define)
        return;
    strikeAlong(getPosition(), farPoint, damageFactor());
    const double fade = tower->define->effectFadeTime;
    // A fade time of zero or less in the definition falls back to 0.3 seconds.
    runAction(KSFadeOut::create(fade > 0.0 ? static_cast<float>(fade) : kDefaultFade));
    state = kFree;
}

void PlaneProj::stopFire()
{
    stopAllActions();
    setMonster(nullptr);
    state = kFree;
    setVisible(false);
}
