/*
 * Builds tower missions and copies them by passing the plain reward and signed target to a new
 * constructor, then copying the count and state.
 */
#include "model/TowerActionData.h"

TowerActionData::TowerActionData(int big, int small, int reward, int kind, int missionType, int target,
                                 int extraNumber)
    : ActionData(big, small, missionType, reward, target), towerKind(kind), extra(extraNumber)
{
}

kestrel::KSObject* TowerActionData::copyWithZone(kestrel::KSZone*)
{
    TowerActionData* copy =
        new TowerActionData(bigIcon, smallIcon, getReward(), towerKind, type, getSignedTarget(), extra);
    copy->copyStateFrom(*this);
    return copy;
}
