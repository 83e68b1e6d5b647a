#include "battle/Tower.h"

#include "battle/AnimeFamily.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "save/UsersData.h"

Tower* Tower::createWithType(int kind, int level)
{
    auto* tower = new Tower();
    if (!tower->initWithType(kind, level)) {
        delete tower;
        return nullptr;
    }
    tower->autorelease();
    return tower;
}

bool Tower::initWithType(int kind, int towerLevel)
{
    if (!KSSprite::init())
        return false;
    define = dynamic_cast<TowerDefine*>(DataModel::getModel()->getDefine(kind));
    if (!define || towerLevel < 1 || towerLevel > define->levels)
        return false;
    level = towerLevel;
    setContentSize(define->size);
    setAnchorPoint(kestrel::KSPoint(0.5f, 0.5f));
    return true;
}

void Tower::updateRange()
{
    const int range = define->getRange(level);
    rangeDiameter = range > 0 ? static_cast<unsigned>(range) : 0u;
    rangeRadius = rangeDiameter / 2;
    const kestrel::KSPoint at = getPosition();
    rangeRect = kestrel::KSRect(at.x - static_cast<float>(rangeRadius), at.y - static_cast<float>(rangeRadius),
                                static_cast<float>(rangeDiameter), static_cast<float>(rangeDiameter));
}

int Tower::getKind() const { return define->id; }

int Tower::upgradePrice() const { return level < define->levels ? define->getPrice(level) : 0; }

int Tower::getSellPrice() const
{
    int paid = 0;
    for (int i = 0; i < level; ++i)
        paid += define->getPrice(i);
    return static_cast<int>(static_cast<double>(paid) * 0.8);
}

void Tower::upgrade()
{
    DataModel* model = DataModel::getModel();
    level += 1;
    model->usersData->towerUpdate.add(1);
    updateRange();
    if (level == 3)
        model->updateTowerMissions(getKind(), 3);
}

void Tower::sell()
{
    DataModel* model = DataModel::getModel();
    setVisible(false);
    model->usersData->towerSell.add(1);
    if (model->effectLayer)
        model->effectLayer->playCloudEffect(getPosition(), 1);
    model->updateTowerMissions(getKind(), -1);
    unscheduleAllSelectors();
    stopAllActions();
    target = nullptr;
}
