#include "battle/Creep.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "battle/CreepSpeed.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "defs/MonsterDefine.h"

using namespace kestrel;

namespace {
constexpr int kBornSound = 11;
constexpr int kLargeDeathSound = 1;
constexpr int kBossDeathSound = 0;
constexpr float kChildTickSeconds = 0.5f;

bool isSplitKind(int kind) { return kind >= 21 && kind <= 29 && kind % 2 == 1; }
} // namespace

Creep* Creep::create(int kind)
{
    auto* creep = new Creep();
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
    return path->objectAtIndex(index < path->count() ? index : path->count() - 1);
}

KSObject* Creep::nextWaypoint(bool loop)
{
    const int count = path ? static_cast<int>(path->count()) : 0;
    waypointIndex += 1;
    if (count < 2 || static_cast<uint32_t>(waypointIndex) > static_cast<uint32_t>(count - 2)) {
        if (!loop)
            return nullptr;
        waypointIndex = 1;
    }
    if (waypointIndex < 1 || waypointIndex + 1 >= count)
        return nullptr;
    const KSPoint previous = static_cast<KSNumber*>(path->objectAtIndex(waypointIndex - 1))->m_point;
    const KSPoint current = static_cast<KSNumber*>(path->objectAtIndex(waypointIndex))->m_point;
    if (previous.y == current.y) {
        if (previous.x != current.x)
            flipped = previous.x > current.x;
    } else {
        const KSPoint following = static_cast<KSNumber*>(path->objectAtIndex(waypointIndex + 1))->m_point;
        if (following.x != current.x)
            flipped = following.x < current.x;
    }
    return path->objectAtIndex(static_cast<uint32_t>(waypointIndex));
}

float Creep::getSegmentDuration() const
{
    return speedTable ? speedTable->getDuration(waypointIndex) : -1.0f;
}

void Creep::runMoveAnimation(MonsterDefine*) {}

void Creep::playBornEffect() { DataModel::getModel()->playEffect(kBornSound); }

void Creep::vanish()
{
    setVisible(false);
    hitPoints = -1;
    pendingHitPoints = -1;
    unscheduleAllSelectors();
    stopAllActions();
}

int Creep::pathNumber() const
{
    return path && path == DataModel::getModel()->pathPoints1 ? 1 : 2;
}

void Creep::die()
{
    if (dead)
        return;
    dead = true;
    DataModel* model = DataModel::getModel();
    const int kind = getKind();
    if (kind > 41)
        model->playEffect(kLargeDeathSound);
    else if (kind >= 35)
        model->playEffect(kBossDeathSound);
    else
        model->playMonsterSound(kind);
    if (isSplitKind(kind)) {
        model->addChildCreep(getPosition(), pathNumber(), waypointIndex, define->levels, kind);
        if (!model->childTimerRunning && model->battleLayer) {
            model->childTimerRunning = true;
            model->battleLayer->schedule(schedule_selector(TutorialLayer::spawnChildTick), kChildTickSeconds);
        }
    }
    model->countDownGemDrop(getPosition() + KSPoint(6.0f - getContentSize().width, getContentSize().height / 2));
    Goods::die();
}
