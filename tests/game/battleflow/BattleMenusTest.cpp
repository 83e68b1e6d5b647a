#include "FlowFixture.h"

#include "battle/SelSprite.h"
#include "battle/Tower.h"
#include "defs/TowerDefine.h"

using namespace kestrel;

namespace {

constexpr int kBottle = 49;

// A battle on a map with a build site on every row of the board that the
// generated maps build on (rows 1 to 7 of 8 from the top; row 0 stays under
// the top bar), in a middle and in the rightmost column, with the art sizes
// of the generated towers (80 x 80) and tower-menu icons (88 x 88).
class BattleMenusTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        loadSheet("Themes/Items/Menus-hd.plist",
                  {{"Bottle-11.png", KSSize(80, 80)}, {"Bottle11.png", KSSize(80, 80)},
                   {"upgrade00.png", KSSize(88, 88)}, {"upgrade01.png", KSSize(88, 88)},
                   {"upgrade02.png", KSSize(88, 88)}, {"sell01.png", KSSize(88, 88)}});
        MapFixture map;
        map.property("prop", "").path("PT", {{0, 0}, {100, 0}, {200, 0}});
        int n = 1;
        for (int row = 1; row <= 7; ++row)
            map.object("Obj" + std::to_string(n++), 4 * MapFixture::kTile, (7 - row) * MapFixture::kTile,
                       MapFixture::kTile, MapFixture::kTile);
        for (int row = 1; row <= 2; ++row)
            map.object("Obj" + std::to_string(n++), 12 * MapFixture::kTile, (7 - row) * MapFixture::kTile,
                       MapFixture::kTile, MapFixture::kTile);
        map.write(resourceFile(MapFixture::fileOf(1)));
        useLevel(1, makeLevel(1, 1, entries({new MonsterList(1, 18, 1, 1.0f)})));
        model->setCurrentLevel(1);
        layer = buildBattle();
        ASSERT_NE(layer, nullptr);
        hud = layer->hud;
        model->modalFlag = false;
    }

    std::vector<KSPoint> siteCentres() const
    {
        std::vector<KSPoint> centres;
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(model->buildSites, item)
        {
            const KSRect rect = static_cast<KSNumber*>(item)->m_rect;
            centres.emplace_back(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
        }
        return centres;
    }

    SelSprite* menuItem(int kind) const
    {
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(layer->menuItems, item)
        if (static_cast<SelSprite*>(item)->kind == kind)
            return static_cast<SelSprite*>(item);
        return nullptr;
    }

    int price() const { return static_cast<TowerDefine*>(model->getDefine(kBottle))->getPrice(0); }
    void setGold(int gold) { model->addMoney(gold - model->getMoney()); }

    TutorialLayer* layer = nullptr;
    GameHUD* hud = nullptr;
};

// The upgrade icon never reaches into the top bar and the sell icon never
// into the bottom bar unless it stands beside its tower; both stay on the
// screen.
TEST_F(BattleMenusTest, TowerMenuIconsStayClearOfTheBarsOnEveryRow)
{
    const std::vector<KSPoint> sites = siteCentres();
    ASSERT_EQ(sites.size(), 9u);
    const float topBarBottom = hud->topBand.origin.y;
    const float bottomBarTop = model->tileSize.height;
    const float width = CPlatfromSizeAdapter::sharedAdapter()->designSize.width;
    for (const KSPoint& site : sites) {
        Tower* tower = model->buildTower(site, kBottle, 1, 1);
        ASSERT_NE(tower, nullptr);
        ASSERT_FLOAT_EQ(tower->getContentSize().height, 80);
        layer->showTowerMenu(tower);
        for (SelSprite* icon : {menuItem(SelSprite::kUpgrade), menuItem(SelSprite::kSell)}) {
            ASSERT_NE(icon, nullptr);
            const KSPoint at = icon->getPosition();
            const KSSize size = icon->getContentSize();
            ASSERT_FLOAT_EQ(size.height, 88);
            EXPECT_LE(at.y + size.height / 2, topBarBottom) << "icon " << icon->kind << " at site y " << site.y;
            EXPECT_TRUE(at.y == site.y || at.y - size.height / 2 >= bottomBarTop)
                << "icon " << icon->kind << " at site y " << site.y;
            EXPECT_GE(at.x - size.width / 2, 0) << site.x << ", " << site.y;
            EXPECT_LE(at.x + size.width / 2, width) << site.x << ", " << site.y;
        }
        EXPECT_EQ(layer->handleTowerMenuTouch(KSPoint(-1000, -1000)), 1);
    }
}

// Gold paid for a kill while the build menu is open turns a tower that has
// become affordable from grey to buildable; a touch on it builds.
TEST_F(BattleMenusTest, AKillsGoldRefreshesTheOpenBuildMenu)
{
    runBattle();
    const KSPoint site = siteCentres()[3];
    setGold(price() - 1);
    ASSERT_TRUE(hud->openBuildMenu(site, site, model->tileSize));
    SelSprite* icon = static_cast<SelSprite*>(hud->buildIcons->objectAtIndex(0));
    ASSERT_EQ(icon->kind, kBottle);
    ASSERT_EQ(icon->value, 0);

    model->nextWave();
    ASSERT_TRUE(model->spawnCreep());
    auto* creep = static_cast<Creep*>(model->creepPool->objectAtIndex(0));
    creep->hitPoints = creep->pendingHitPoints = 1;
    EXPECT_TRUE(creep->hurt(static_cast<TowerDefine*>(model->getDefine(kBottle)), 1, 1.0f));
    ASSERT_GE(model->getMoney(), price());

    EXPECT_EQ(icon->value, 1);
    hud->handleTouch(icon->getPosition());
    EXPECT_EQ(model->builtTowers->count(), 1u);
    EXPECT_FALSE(hud->buildMenuOpen);
}

} // namespace
