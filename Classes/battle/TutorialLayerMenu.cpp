/*
 * Runs the upgrade/sell menu around a selected tower. showTowerMenu records the tower in
 * selectedTower, builds the menu items on first use (upgrade, sell, a marker and a range ring that
 * lives on the HUD), and places them, moving the upgrade and sell icons sideways when they would
 * leave the board. handleTowerMenuTouch then acts on the first icon that was touched, shrinks all
 * icons away and clears the selection. upgradeTower and sellTower also serve callers without
 * touches, and they keep the gold, the HUD's money label and the upgrade arrows in step.
 */
#include "battle/TutorialLayer.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSScaleTo.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/GameHUD.h"
#include "battle/SelSprite.h"
#include "battle/Tower.h"
#include "data/DataModel.h"
#include "model/MapLevel.h"
#include "sprites/KSSprite.h"

#include <algorithm>

using namespace kestrel;

namespace {
// Icons sit 1.1 tower sizes from the tower's centre; 0.55 sizes is taken as an icon's half height
// when its size is unknown. With h = 60, the upgrade icon goes 66 above the centre.
constexpr float kIconStep = 1.1f;
constexpr float kIconHalf = 0.55f;
constexpr float kIconScaleStart = 0.1f;
constexpr float kIconScaleSeconds = 0.12f;
// A touch counts when it lies within 0.71 icon widths of the icon's centre: a 50-wide icon reaches
// 35.5.
constexpr float kHitReach = 0.71f;
constexpr int kRangeRingZ = -3;
constexpr int kUpgradeSound = 8;
constexpr int kSellSound = 7;
constexpr int kTutorialMode = 1;
} // namespace

// Four items in fixed order. The range ring is added to the HUD at z -3 only when a HUD exists,
// but it is listed either way.
void TutorialLayer::createMenuItems(Tower* tower)
{
    if (menuItems)
        menuItems->release();
    menuItems = KSArray::createWithCapacity(4);
    menuItems->retain();
    SelSprite* upgrade = SelSprite::createAsUpgrade(tower);
    SelSprite* sell = SelSprite::createAsSell(tower);
    SelSprite* marker = SelSprite::createAsMarker();
    SelSprite* ring = SelSprite::createAsRangeRing(static_cast<int>(tower->rangeDiameter));
    addChild(upgrade);
    addChild(sell);
    addChild(marker, 0);
    if (hud)
        hud->addChild(ring, kRangeRingZ);
    for (SelSprite* item : {upgrade, sell, marker, ring})
        menuItems->addObject(item);
}

void TutorialLayer::showTowerMenu(Tower* tower)
{
    if (!tower)
        return;
    selectedTower = tower;
    hideUpgradeArrow(tower);
    // Items are built only while the list is missing or empty; later openings reuse them, and
    // refresh and refreshRangeRing adapt them to the new tower.
    if (!menuItems || menuItems->count() == 0)
        createMenuItems(tower);
    const KSSize size = tower->getContentSize();
    const float w = size.width;
    const float h = size.height;
    const KSPoint at = tower->getPosition();
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    const float designWidth = design.width;
    // Without the background's art the board spans the design area.
    float top = design.height;
    float bottom = 0.0f;
    if (background && background->getContentSize().height > 0.0f) {
        const float height = background->getContentSize().height;
        const float anchorY = background->getAnchorPoint().y;
        // Board edges from the background's anchor: position y 320, anchor 0.5 and height 640 give
        // top 640 and bottom 0.
        top = background->getPositionY() + (1.0f - anchorY) * height;
        bottom = background->getPositionY() - anchorY * height;
    }
    // The top bar covers the band above the board.
    if (hud)
        top = std::min(top, hud->topBand.origin.y);
    // The upgrade icon goes above the tower. If its top would pass the board's top, it moves
    // right; if it would then reach the design width, it moves left. Example: centre y 600, h 60,
    // top 640: 666 + 30 > 640, so it goes right.
    KSPoint upgradeAt(at.x, at.y + kIconStep * h);
    if (upgradeAt.y + iconHalfHeight(SelSprite::kUpgrade, kIconHalf * h) > top) {
        upgradeAt = KSPoint(at.x + kIconStep * w, at.y);
        if (upgradeAt.x + kIconHalf * w >= designWidth)
            upgradeAt = KSPoint(at.x - kIconStep * w, at.y);
    }
    KSPoint sellAt(at.x, at.y - kIconStep * h);
    // The sell icon goes below the tower but must stay more than one tower height above the
    // board's bottom; otherwise it moves right, or left at the right edge.
    if (sellAt.y - iconHalfHeight(SelSprite::kSell, kIconHalf * h) < bottom + h) {
        sellAt = KSPoint(at.x + kIconStep * w, at.y);
        if (sellAt.x + kIconHalf * w > designWidth)
            sellAt = KSPoint(at.x - kIconStep * w, at.y);
    }
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(menuItems, object)
    {
        auto* item = static_cast<SelSprite*>(object);
        // Every item pops in from 0.1 scale to full size in 0.12 s.
        item->setScale(kIconScaleStart);
        if (item->kind == SelSprite::kRangeRing) {
            item->refreshRangeRing(tower);
            item->setPosition(at);
        } else if (item->kind == SelSprite::kSell) {
            item->setPosition(sellAt);
            item->refresh(SelSprite::kSell, tower);
        } else if (item->kind == SelSprite::kUpgrade) {
            item->setPosition(upgradeAt);
            item->refresh(SelSprite::kUpgrade, tower);
        } else {
            item->setPosition(at);
        }
        item->runAction(KSScaleTo::create(kIconScaleSeconds, 1.0f));
    }
}

// Takes the first listed item of that kind with a nonzero height.
float TutorialLayer::iconHalfHeight(int kind, float fallback) const
{
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(menuItems, object)
    {
        auto* item = static_cast<SelSprite*>(object);
        if (item->kind == kind && item->getContentSize().height > 0.0f)
            return 0.5f * item->getContentSize().height;
    }
    return fallback;
}

// Only the first successful action counts, because of done. Every icon shrinks away and the
// selection clears, whatever was hit. A touched upgrade the player cannot afford still closes the
// menu and gives 1.
int TutorialLayer::handleTowerMenuTouch(KSPoint point)
{
    if (!selectedTower)
        return 0;
    bool done = false;
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(menuItems, object)
    {
        auto* item = static_cast<SelSprite*>(object);
        const bool touched = kspDistance(item->getPosition(), point) <= kHitReach * item->getContentSize().width;
        if (touched && !done && item->kind == SelSprite::kUpgrade)
            done = upgradeTower(selectedTower);
        else if (touched && !done && item->kind == SelSprite::kSell)
            done = sellTower(selectedTower) >= 0;
        item->runAction(KSScaleTo::create(kIconScaleSeconds, 0.0f));
    }
    selectedTower = nullptr;
    updateUpgradeArrows(nullptr);
    return done ? 2 : 1;
}

// A price of 0 or less stands for no further level. Arrows are refreshed here only for an
// unselected tower; the menu's close refreshes them for the selected one.
bool TutorialLayer::upgradeTower(Tower* tower)
{
    DataModel* model = DataModel::getModel();
    if (!tower || !tower->define)
        return false;
    const int price = tower->getUpgradePrice();
    if (price <= 0 || model->getMoney() < price)
        return false;
    hideUpgradeArrow(tower);
    model->playEffect(kUpgradeSound);
    tower->upgrade();
    model->addMoney(-price);
    if (hud)
        hud->setMoneyLabel(model->getMoney());
    if (tower != selectedTower)
        updateUpgradeArrows(nullptr);
    return true;
}

// Only towers listed in builtTowers can be sold. The tower's site rectangle returns to buildSites,
// so it can be built on again.
int TutorialLayer::sellTower(Tower* tower)
{
    DataModel* model = DataModel::getModel();
    if (!tower || !tower->define || !model->builtTowers || !model->builtTowers->containsObject(tower))
        return -1;
    if (tower == selectedTower)
        selectedTower = nullptr;
    hideUpgradeArrow(tower);
    model->playEffect(kSellSound);
    int refund = tower->getSellPrice();
    // In the tutorial, the sale refills the gold to the level's start gold instead: start 300 and
    // money 120 give refund 180.
    if (model->mapStyle == kTutorialMode && model->levelRecord)
        refund = model->levelRecord->startGold - model->getMoney();
    model->addMoney(refund);
    if (model->buildSites)
        model->buildSites->addObject(KSNumber::valueWithKSRect(DataModel::getSpriteRect(tower)));
    // Out of the list and the layer, the tower must outlive its own sale.
    tower->retain();
    tower->sell();
    if (model->builtTowers)
        model->builtTowers->removeObject(tower);
    tower->removeFromParentAndCleanup(true);
    tower->release();
    if (hud)
        hud->setMoneyLabel(model->getMoney());
    updateUpgradeArrows(nullptr);
    return refund;
}
