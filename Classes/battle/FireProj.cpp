/*
 * Base for continuous-fire projectiles. damageTick and updateBeam are empty hooks for subclasses.
 * stopFire tears down the flight action, the tick and the target. aimBeamAt turns and stretches
 * the sprite into a beam from the tower to a point.
 */
#include "battle/FireProj.h"

#include "base/KSPointMath.h"
#include "battle/Tower.h"

using namespace kestrel;

namespace {
// Degrees per radian.
constexpr float kDegrees = 57.29578f;
} // namespace

void FireProj::damageTick(float) {}

void FireProj::updateBeam() {}

void FireProj::stopFire()
{
    stopActionByTag(kFlightTag);
    unschedule(schedule_selector(FireProj::damageTick));
    setMonster(nullptr);
    state = kFree;
    setVisible(false);
}

void FireProj::aimBeamAt(KSPoint point, float towerShare)
{
    const KSPoint base = tower->getPosition();
    // The point's angle from the tower is turned into degrees, then negated and offset by 90 to
    // give the node rotation.
    const float rotation = -kspToAngle(point - base) * kDegrees + 90.0f;
    setRotation(rotation);
    const float height = getContentSize().height;
    // The beam is shortened by towerShare of the tower's width, measured from the tower's centre.
    const float length = kspDistance(point, base) - tower->getContentSize().width * towerShare;
    // A beam without its frame has no height to stretch.
    if (height > 0.0f)
        setScaleY(length / height);
    // For turning towers the beam starts 30% of the tower's height out along the aim, and the
    // turret turns to match it.
    if (tower->turns) {
        setPosition(base + kspNormalize(point - base) * (tower->getContentSize().height * 0.3f));
        if (tower->turret)
            tower->turret->setRotation(rotation);
    }
}
