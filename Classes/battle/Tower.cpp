#include "battle/Tower.h"

#include "data/DataModel.h"
#include "defs/TowerDefine.h"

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
