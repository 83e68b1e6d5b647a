/*
 * Builds and updates the battle's menu icons. Every factory makes an autoreleased sprite whose
 * `value` and `kind` fields carry its state. Most pictures come from formatting a definition's
 * frame format with a frame number, and the upgrade and sell icons add a price label child that
 * shows the value's magnitude. refresh and refreshRangeRing compare the new value with the stored
 * one and redraw only on a change, so they can be called again and again. A missing definition or
 * frame leaves the current picture in place.
 */
#include "battle/SelSprite.h"

#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "defs/TowerDefine.h"
#include "sprites/KSSpriteFrameCache.h"
#include "actions/KSRepeatForever.h"
#include "battle/BattleArt.h"
#include "nodes/KSLabelAtlas.h"

#include <cstdlib>

#include <cstdio>

using namespace kestrel;

namespace {
// Definition ids of the icons' picture sets, passed to getDefine; kPriceTag tags the price label
// child and kMarkerActionTag the marker's blink action.
constexpr int kRangeRingPictures = 1;
constexpr int kUpgradePictures = 3;
constexpr int kSellPictures = 4;
constexpr int kMarkerPictures = -29;
constexpr int kForbiddenPictures = -2;
constexpr int kPriceTag = 1;
constexpr int kMarkerActionTag = 1;
} // namespace

// Frees the icon and returns null when initWith fails; otherwise it hands back an autoreleased
// icon.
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
    // The frame format takes the frame number as its one argument. A range ring of 120, for
    // example, looks up the frame built from 120, and an unloaded frame keeps the old picture.
    std::snprintf(name, sizeof name, define->frameFormat.getCString(), frameNumber);
    if (KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name))
        setDisplayFrame(frame);
}

SelSprite* SelSprite::createAsRangeRing(int range) { return createWith(kRangeRingPictures, range, range, kRangeRing); }

SelSprite* SelSprite::createAsMarker()
{
    SelSprite* marker = createWith(kMarkerPictures, 1, 0, kMarker);
    Objects* define = DataModel::getModel()->getDefine(kMarkerPictures);
    if (!marker || !define)
        return marker;
    // Repeats the BattleArt::steps action, built from the marker's frame format, forever; a
    // missing define leaves the marker without the blink.
    KSAction* blink =
        KSRepeatForever::create(static_cast<KSActionInterval*>(BattleArt::steps(define->frameFormat, 1, 4, 0.1f)));
    blink->setTag(kMarkerActionTag);
    marker->runAction(blink);
    return marker;
}

// Returns 1 when the gold covers the kind's first price, otherwise 0, and also 0 for a kind whose
// definition is not a TowerDefine. The result doubles as the picture's frame index.
int SelSprite::affordable(int towerKind)
{
    auto* define = dynamic_cast<TowerDefine*>(DataModel::getModel()->getDefine(towerKind));
    return define && DataModel::getModel()->getMoney() >= define->getPrice(0) ? 1 : 0;
}

// Skips initWith because a build icon's picture name takes two indexes: frameName gets row 0 and
// the affordable flag, so the picture shows whether the tower can be bought.
SelSprite* SelSprite::createAsBuildIcon(int towerKind)
{
    auto* icon = new SelSprite();
    if (!icon->KSSprite::init()) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    icon->kind = towerKind;
    icon->value = affordable(towerKind);
    if (Objects* define = DataModel::getModel()->getDefine(towerKind)) {
        icon->setContentSize(define->size);
        if (KSSpriteFrame* frame = BattleArt::frame(BattleArt::frameName(define->frameFormat, 0, icon->value)))
            icon->setDisplayFrame(frame);
    }
    icon->setAnchorPoint(KSPoint(0.5f, 0.5f));
    return icon;
}

SelSprite* SelSprite::createAsForbidden(KSPoint point)
{
    SelSprite* mark = createWith(kForbiddenPictures, 0, 0, 0);
    if (mark)
        mark->setPosition(point);
    return mark;
}

void SelSprite::addPriceLabel()
{
    KSLabelAtlas* label = KSLabelAtlas::create("000", "Themes/Items/num_brown_12.png", 12, 20, '.');
    if (!label)
        return;
    label->setAnchorPoint(KSPoint(0.5f, 0.5f));
    label->setPosition(KSPoint(44, 11));
    // The label must be added before showPrice, which finds it by kPriceTag.
    addChild(label, 1, kPriceTag);
    showPrice();
}

void SelSprite::showPrice()
{
    auto* label = dynamic_cast<KSLabelAtlas*>(getChildByTag(kPriceTag));
    if (!label)
        return;
    char text[16];
    // The magnitude is shown, so an upgrade that costs too much (negative value) still shows its
    // price; the label hides at 0, the top level.
    std::snprintf(text, sizeof text, "%d", std::abs(value));
    label->setString(text);
    label->setVisible(value != 0);
}

SelSprite* SelSprite::createAsUpgrade(Tower* tower)
{
    const int price = upgradeValue(tower);
    SelSprite* icon = createWith(kUpgradePictures, upgradeFrame(price), price, kUpgrade);
    if (icon)
        icon->addPriceLabel();
    return icon;
}

SelSprite* SelSprite::createAsSell(Tower* tower)
{
    SelSprite* icon = createWith(kSellPictures, 1, tower ? tower->getSellPrice() : 0, kSell);
    if (icon)
        icon->addPriceLabel();
    return icon;
}

// Example: with 120 gold and a price of 150 this gives -150, so the sign carries whether the
// upgrade is affordable. A null tower gives 0, which reads as the top level.
int SelSprite::upgradeValue(Tower* tower)
{
    const int price = tower ? tower->upgradePrice() : 0;
    return DataModel::getModel()->getMoney() >= price ? price : -price;
}

// Frame 2 for the top level, 1 when affordable, 0 when not.
int SelSprite::upgradeFrame(int price)
{
    if (price == 0)
        return 2;
    return price > 0 ? 1 : 0;
}

void SelSprite::refresh(int iconKind, Tower* tower)
{
    // A build icon redraws only when its affordability flips, so repeated calls cost one lookup.
    if (iconKind >= kFirstBuildIcon) {
        const int now = affordable(iconKind);
        if (now == value)
            return;
        value = now;
        if (Objects* define = DataModel::getModel()->getDefine(iconKind))
            if (KSSpriteFrame* frame = BattleArt::frame(BattleArt::frameName(define->frameFormat, 0, now)))
                setDisplayFrame(frame);
    } else if (iconKind == kUpgrade) {
        const int price = upgradeValue(tower);
        if (price != value) {
            value = price;
            showFrame(kUpgradePictures, upgradeFrame(price));
            showPrice();
        }
    } else if (iconKind == kSell && tower) {
        const int price = tower->getSellPrice();
        if (price != value) {
            value = price;
            showPrice();
        }
    }
}

void SelSprite::refreshRangeRing(Tower* tower)
{
    if (!tower)
        return;
    // The range doubles as the ring's frame number, so each range value needs a picture of its
    // own.
    const int range = tower->define->getRange(tower->level);
    if (range != value) {
        value = range;
        showFrame(kRangeRingPictures, range);
    }
}
