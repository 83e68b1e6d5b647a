/*
 * Tests the battle layer's tower menu: upgrading when the gold suffices, selling for a refund, and
 * moving icons near the map edges. openMenu builds level 6, places a bottle tower, sets the gold
 * and opens the menu. iconOf then finds the position of a menu item by kind, so a touch can be
 * aimed at it. As these tests expect, handleTowerMenuTouch returns 0 with no menu open, 1 when the
 * menu just closes, and 2 when an upgrade or sale happens.
 */
#include "BattleFixture.h"

#include "battle/SelSprite.h"
#include "battle/Tower.h"
#include "defs/TowerDefine.h"

using namespace kestrel;

namespace {

class TowerMenuTest : public BattleTest {
protected:
    // A level-1 bottle tower in the middle of the map, its menu open, and
    // the gold set.
    Tower* openMenu(int gold, int style = 0, int level = 1)
    {
        useLevel(6, makeLevel(1, 1, entries({new MonsterList(1, 18, 1, 1.0f)})));
        model->setCurrentLevel(6);
        layer = buildBattle();
        if (!layer)
            return nullptr;
        model->mapStyle = style;
        Tower* tower = model->buildTower(KSPoint(480, 300), 49, level, 1);
        // addMoney takes a difference, so adding gold minus the current money leaves exactly gold.
        model->addMoney(gold - model->getMoney());
        layer->showTowerMenu(tower);
        return tower;
    }

    KSPoint iconOf(int kind) const
    {
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(layer->menuItems, item)
        if (static_cast<SelSprite*>(item)->kind == kind)
            return static_cast<SelSprite*>(item)->getPosition();
        // A point far off the map, so a missing icon fails the position checks instead of matching
        // a real item.
        return KSPoint(-1000, -1000);
    }

    TutorialLayer* layer = nullptr;
};

TEST_F(TowerMenuTest, UpgradeWhenAffordableElseTheMenuJustCloses)
{
    Tower* tower = openMenu(1000);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(layer->handleTowerMenuTouch(KSPoint(0, 0)), 1) << "away from every icon";
    EXPECT_EQ(layer->handleTowerMenuTouch(KSPoint(0, 0)), 0) << "no menu open";

    // getPrice is indexed by the current level: getPrice(1) is what a level-1 tower pays to reach
    // level 2.
    const int price = tower->define->getPrice(1);
    layer->showTowerMenu(tower);
    EXPECT_EQ(layer->handleTowerMenuTouch(iconOf(SelSprite::kUpgrade)), 2);
    EXPECT_EQ(tower->level, 2);
    EXPECT_EQ(model->getMoney(), 1000 - price);
    EXPECT_EQ(layer->selectedTower, nullptr);

    // This leaves one gold less than the level-2 upgrade price.
    model->addMoney(tower->define->getPrice(2) - 1 - model->getMoney());
    layer->showTowerMenu(tower);
    EXPECT_EQ(layer->handleTowerMenuTouch(iconOf(SelSprite::kUpgrade)), 1) << "one gold short";
    EXPECT_EQ(tower->level, 2);

    // Built straight at define->levels, the top level, so there is nothing to upgrade to.
    Tower* top = model->buildTower(KSPoint(200, 300), 49, tower->define->levels, 1);
    model->addMoney(100000);
    layer->showTowerMenu(top);
    EXPECT_EQ(layer->handleTowerMenuTouch(iconOf(SelSprite::kUpgrade)), 1) << "top level";
    EXPECT_EQ(top->level, top->define->levels);
}

TEST_F(TowerMenuTest, SaleRefundsFourFifthsOrTheTutorialsStartGold)
{
    struct Case {
        int style;
        int level;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 2}}) {
        Tower* tower = openMenu(50, c.style, c.level);
        ASSERT_NE(tower, nullptr);
        // A level-2 tower paid for building and one upgrade. Style 0 refunds 80 percent truncated,
        // so paid 200 would end at 50 + 160 = 210; style 1 ends at 300.
        const int paid = tower->define->getPrice(0) + tower->define->getPrice(1);
        const uint32_t sites = model->buildSites->count();
        // Retained so getParent can still be read after the sale removes it.
        tower->retain();
        EXPECT_EQ(layer->handleTowerMenuTouch(iconOf(SelSprite::kSell)), 2);
        EXPECT_EQ(model->getMoney(), c.style == 1 ? 300 : 50 + static_cast<int>(paid * 0.8)) << c.style;
        EXPECT_EQ(model->builtTowers->count(), 0u);
        EXPECT_EQ(tower->getParent(), nullptr);
        EXPECT_EQ(model->buildSites->count(), sites + 1);
        tower->release();
        scene->cleanup();
        // clearLevel between cases lets the next openMenu start on an empty level.
        model->clearLevel();
    }
}

TEST_F(TowerMenuTest, UpgradeIconMovesBesideATowerAtTheTopEdge)
{
    Tower* tower = openMenu(0);
    ASSERT_NE(tower, nullptr);
    const float w = tower->getContentSize().width;
    const float h = tower->getContentSize().height;
    // Touching away closes the menu before the tower moves.
    layer->handleTowerMenuTouch(KSPoint(0, 0));

    tower->setPosition(KSPoint(480, 320));
    layer->showTowerMenu(tower);
    EXPECT_FLOAT_EQ(iconOf(SelSprite::kUpgrade).y, 320 + 1.1f * h);
    layer->handleTowerMenuTouch(KSPoint(0, 0));

    // Near the top edge the icon goes to the right of the tower instead of above it; at x 940 it
    // also meets the right edge and goes to the left.
    tower->setPosition(KSPoint(480, 630));
    layer->showTowerMenu(tower);
    EXPECT_FLOAT_EQ(iconOf(SelSprite::kUpgrade).x, 480 + 1.1f * w);
    layer->handleTowerMenuTouch(KSPoint(0, 0));

    tower->setPosition(KSPoint(940, 630));
    layer->showTowerMenu(tower);
    EXPECT_FLOAT_EQ(iconOf(SelSprite::kUpgrade).x, 940 - 1.1f * w);
}

} // namespace
