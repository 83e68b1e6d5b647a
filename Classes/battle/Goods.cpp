#include "battle/Goods.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/AnimeFamily.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "defs/MonsterDefine.h"
#include "defs/ObjectDefine.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "save/UsersData.h"

#include <algorithm>
#include <cstdio>

using namespace kestrel;

namespace {
constexpr int kRemoved = -100;
constexpr int kObstacleDeathSound = 19;
constexpr int kFirstBossKind = 35;
constexpr int kBossKind = 46;
constexpr int kMoveTags[] = {5, 3, 4};

int definitionHp(const Objects* define)
{
    if (auto* monster = dynamic_cast<const MonsterDefine*>(define))
        return monster->hp;
    if (auto* object = dynamic_cast<const ObjectDefine*>(define))
        return object->hp;
    return 0;
}

int definitionGold(const Objects* define)
{
    if (auto* monster = dynamic_cast<const MonsterDefine*>(define))
        return monster->gold;
    if (auto* object = dynamic_cast<const ObjectDefine*>(define))
        return object->gold;
    return 0;
}
} // namespace

Goods* Goods::create(int kind, float hpFactor, const char* frameName, const char* objectName)
{
    auto* goods = new Goods();
    if (!goods->init(kind, hpFactor, frameName, objectName)) {
        delete goods;
        return nullptr;
    }
    goods->autorelease();
    return goods;
}

Goods::~Goods() = default;

bool Goods::init(int kind, float hpFactor, const char*, const char* objectName)
{
    if (!KSSprite::init())
        return false;
    DataModel* model = DataModel::getModel();
    define = model->getDefine(kind);
    if (!define)
        return false;
    setContentSize(define->size);
    setAnchorPoint(KSPoint(0.5f, 0.5f));
    if (kind < DataModel::kFirstMonsterKind) {
        name = KSString(objectName ? objectName : "");
    } else {
        char frame[128];
        std::snprintf(frame, sizeof frame, define->frameFormat.getCString(), 1, 1);
        name = KSString(frame);
    }
    const int baseHp = kind == kGateKind && model->levelRecord ? model->levelRecord->gateHp : definitionHp(define);
    hitPoints = static_cast<int>(static_cast<float>(baseHp) * hpFactor);
    maxHitPoints = hitPoints;
    pendingHitPoints = hitPoints;
    return true;
}

KSPoint Goods::predictPosition(float) { return getPosition(); }

int Goods::getKind() const { return define ? define->id : 0; }

bool Goods::hurt(TowerDefine* tower, int level, float factor)
{
    // A death takes the target off the field, which may free it.
    retain();
    const bool aliveBefore = hitPoints >= 1;
    const bool killed = applyDamage(tower, level - 1, factor);
    DataModel* model = DataModel::getModel();
    if (!killed) {
        if (getKind() == kBossKind) {
            const int share = static_cast<int>(factor * static_cast<float>(tower->getDamage(level)) * 0.01f);
            model->addMoney(std::max(1, share));
            if (model->battleLayer)
                model->battleLayer->refreshAfterGoldChange(kBossKind);
        }
        release();
        return false;
    }
    if (aliveBefore) {
        die();
        model->updateMissions(tower->id, getKind(), definitionGold(define), &name);
    }
    release();
    return true;
}

bool Goods::applyDamage(TowerDefine* tower, int levelIndex, float factor)
{
    if (hitPoints < 1)
        return true;
    const float damage = factor * static_cast<float>(tower->getDamage(levelIndex + 1));
    hitPoints = static_cast<int>(static_cast<float>(hitPoints) - damage);
    if (hitPoints >= 1)
        return false;
    if (getKind() <= kLastObstacleKind && !dead) {
        dead = true;
        DataModel::getModel()->playEffect(kObstacleDeathSound);
    }
    for (int tag : kMoveTags)
        stopActionByTag(tag);
    return true;
}

void Goods::die()
{
    if (runningEffects == kRemoved)
        return;
    payOut();
    onEffectFinished();
}

void Goods::payOut()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    const int kind = getKind();
    const int gold = definitionGold(define);
    model->addMoney(gold);
    user->allMoney.add(gold);
    if (kind >= DataModel::kFirstMonsterKind && kind < kFirstBossKind) {
        model->killCount += 1;
        model->addSmallKill();
        user->checkItemDrop(model->getSmallKills());
    } else if (kind >= kFirstBossKind && kind <= kBossKind) {
        model->killCount += 1;
        user->killBoss.add(1);
    } else if (kind <= kLastObstacleKind) {
        user->clearObjects.add(1);
    }
    if (model->effectLayer)
        model->effectLayer->showRewardEffect(getPosition(), gold);
    if (model->playerTarget == this) {
        if (model->effectLayer)
            model->effectLayer->setTargetMark(this, false);
        model->playerTarget = nullptr;
    }
    if (model->battleLayer)
        model->battleLayer->refreshAfterGoldChange(kind);
}

void Goods::onEffectFinished()
{
    if (runningEffects == kRemoved)
        return;
    if (runningEffects > 0 && --runningEffects > 0)
        return;
    runningEffects = kRemoved;
    // A dead monster waits hidden in the pool for its next spawn.
    if (getKind() >= DataModel::kFirstMonsterKind)
        setVisible(false);
    DataModel::getModel()->removeGoods(this);
}

void Goods::explode()
{
    DataModel* model = DataModel::getModel();
    const float radius = static_cast<float>(maxHitPoints);
    // Deaths remove obstacles from the list: walk a copy.
    KSArray* standing = KSArray::create();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->obstacles, item)
    standing->addObject(item);
    KS_ARRAY_FOREACH_REVERSE(standing, item)
    {
        auto* other = static_cast<Goods*>(item);
        if (other == this || other->hitPoints < 1)
            continue;
        if (kspDistance(other->getPosition(), getPosition()) > radius)
            continue;
        other->hitPoints = 0;
        other->pendingHitPoints = 0;
        other->dead = true;
        other->die();
        model->updateMissions(2, other->getKind(), definitionGold(other->define), &other->name);
    }
    if (model->buildSites)
        model->buildSites->addObject(KSNumber::valueWithKSRect(DataModel::getSpriteRect(this)));
}
