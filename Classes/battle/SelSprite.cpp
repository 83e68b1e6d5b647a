#include "battle/SelSprite.h"

#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "defs/TowerDefine.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cstdio>

using namespace kestrel;

namespace {
constexpr int kRangeRingPictures = 1;
constexpr int kUpgradePictures = 3;
constexpr int kSellPictures = 4;
constexpr int kMarkerPictures = -29;
} // namespace

SelSprite* SelSprite::createWith(int defineId, int frameNumber, int value, int kind)
{
    auto* icon = new SelSprite();
    if (!icon->initWith(defineId, frameNumber, value, kind)) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

bool SelSprite::initWith(int defineId, int frameNumber, int iconValue, int iconKind)
{
    if (!KSSprite::init())
        return false;
    value = iconValue;
    kind = iconKind;
    // Without its art the icon keeps the definition's size, so it can be hit.
    if (Objects* define = DataModel::getModel()->getDefine(defineId))
        setContentSize(define->size);
    showFrame(defineId, frameNumber);
    setAnchorPoint(KSPoint(0.5f, 0.5f));
    return true;
}

void SelSprite::showFrame(int defineId, int frameNumber)
{
    Objects* define = DataModel::getModel()->getDefine(defineId);
    if (!define)
        return;
    char name[64];
    std::snprintf(name, sizeof name, define->frameFormat.getCString(), frameNumber);
    if (KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name))
        setDisplayFrame(frame);
}

SelSprite* SelSprite::createAsRangeRing(int range) { return createWith(kRangeRingPictures, range, range, kRangeRing); }

SelSprite* SelSprite::createAsMarker() { return createWith(kMarkerPictures, 1, 0, kMarker); }

SelSprite* SelSprite::createAsUpgrade(Tower* tower)
{
    const int price = upgradeValue(tower);
    return createWith(kUpgradePictures, upgradeFrame(price), price, kUpgrade);
}

SelSprite* SelSprite::createAsSell(Tower* tower)
{
    return createWith(kSellPictures, 1, tower ? tower->getSellPrice() : 0, kSell);
}

int SelSprite::upgradeValue(Tower* tower)
{
    const int price = tower ? tower->upgradePrice() : 0;
    return DataModel::getModel()->getMoney() >= price ? price : -price;
}

int SelSprite::upgradeFrame(int price)
{
    if (price == 0)
        return 2;
    return price > 0 ? 1 : 0;
}

void SelSprite::refresh(int iconKind, Tower* tower)
{
    if (iconKind == kUpgrade) {
        const int price = upgradeValue(tower);
        if (price != value) {
            value = price;
            showFrame(kUpgradePictures, upgradeFrame(price));
        }
    } else if (iconKind == kSell && tower) {
        value = tower->getSellPrice();
    }
}

void SelSprite::refreshRangeRing(Tower* tower)
{
    if (!tower)
        return;
    const int range = tower->define->getRange(tower->level);
    if (range != value) {
        value = range;
        showFrame(kRangeRingPictures, range);
    }
}
