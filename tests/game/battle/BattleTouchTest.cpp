#include "LiveBattleFixture.h"

#include "battle/RandomTowerType.h"
#include "model/MapLevel.h"

using namespace kestrel;

namespace {

using BattleTouchTest = LiveBattleTest;

// A level offering kind 50 but not 49 whose map has no tower standing from the
// start (level 3 shows off its new tower on the map).
constexpr int kNoStandingTower = 8;

TEST_F(BattleTouchTest, TheSceneStartsTheFirstWaveAfterTheCountdownAndThreeArrowRounds)
{
    ASSERT_TRUE(openLevel(3));
    EXPECT_TRUE(model->modalFlag);
    EXPECT_EQ(model->wave, 0);
    // Touches wait for the countdown.
    touch(firstSite());
    EXPECT_FALSE(hud->buildMenuOpen);
    runSeconds(4.3);
    EXPECT_FALSE(model->modalFlag);
    EXPECT_TRUE(model->battleRunning);
    EXPECT_EQ(model->effectLayer->countdownTicks, AnimeFamily::kCountdownEnded);
    EXPECT_EQ(model->effectLayer->getChildByTag(AnimeFamily::kShadeTag), nullptr);
    runSeconds(1.9);
    EXPECT_EQ(model->wave, 0) << "three more rounds of arrows lead in";
    runSeconds(1.5);
    EXPECT_EQ(model->wave, 1);
    EXPECT_EQ(model->effectLayer->countdownTicks, 0);
    runSeconds(3.0);
    bool walking = false;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->creepPool, item)
    walking = walking || static_cast<Creep*>(item)->isVisible();
    EXPECT_TRUE(walking);
}

TEST_F(BattleTouchTest, RestartedLevelClosesTheCountdownAfterOneSecondWithoutBeeps)
{
    model->restartFlag = true;
    ASSERT_TRUE(openLevel(3));
    runSeconds(0.9);
    EXPECT_TRUE(model->modalFlag);
    runSeconds(0.5);
    EXPECT_FALSE(model->modalFlag);
    EXPECT_EQ(std::count(sound.log.begin(), sound.log.end(), "effect Music/Items/CountDown.mp3"), 0);
}

TEST_F(BattleTouchTest, BuildUpgradeSellAndTheForbiddenMarks)
{
    ASSERT_TRUE(openLevel(kNoStandingTower));
    model->effectLayer->skipCountdown();
    frame();
    const KSPoint site = firstSite();
    const int start = model->getMoney();

    // Too little gold: the icon stays grey, the touch leaves the menu open and silent.
    setGold(price(50, 0) - 1);
    touch(site);
    ASSERT_TRUE(hud->buildMenuOpen);
    SelSprite* icon = buildIcon(50);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->value, 0);
    const size_t sounds = sound.log.size();
    touch(icon->getPosition());
    EXPECT_TRUE(hud->buildMenuOpen);
    EXPECT_EQ(sound.log.size(), sounds);
    EXPECT_EQ(model->builtTowers->count(), 0u);
    // The marker on the site closes it with the deselect sound.
    touch(site);
    EXPECT_FALSE(hud->buildMenuOpen);
    EXPECT_EQ(soundCount("TowerDeselect.mp3"), 1);

    // Enough gold: the icon builds on the site and pays.
    setGold(start);
    touch(site);
    ASSERT_TRUE(hud->buildMenuOpen);
    EXPECT_EQ(icon->value, 1);
    touch(icon->getPosition());
    EXPECT_FALSE(hud->buildMenuOpen);
    ASSERT_EQ(model->builtTowers->count(), 1u);
    auto* tower = static_cast<Tower*>(model->builtTowers->objectAtIndex(0));
    EXPECT_TRUE(tower->getPosition().equals(site));
    EXPECT_EQ(model->getMoney(), start - price(50, 0));
    EXPECT_EQ(model->usersData->getTowerBuild(), 1);

    // The tower opens its menu; the upgrade icon pays the next price.
    touch(site);
    ASSERT_EQ(model->battleLayer->selectedTower, tower);
    touch(menuItem(SelSprite::kUpgrade)->getPosition());
    EXPECT_EQ(tower->level, 2);
    EXPECT_EQ(model->getMoney(), start - price(50, 0) - price(50, 1));
    EXPECT_EQ(model->battleLayer->selectedTower, nullptr);

    // Selling gives back 0.8 of everything paid and frees the site.
    touch(site);
    const int paid = price(50, 0) + price(50, 1);
    const int before = model->getMoney();
    touch(menuItem(SelSprite::kSell)->getPosition());
    EXPECT_EQ(model->builtTowers->count(), 0u);
    EXPECT_EQ(model->getMoney(), before + static_cast<int>(0.8 * paid));
    touch(site);
    EXPECT_TRUE(hud->buildMenuOpen) << "the site is free again";
    touch(KSPoint(2, 2));
    EXPECT_FALSE(hud->buildMenuOpen);

    // Left of the board the mark stands at the touch; on a tile that is no
    // site, at the tile's centre.
    touch(KSPoint(20, 300));
    ASSERT_NE(hud->forbiddenMark, nullptr);
    EXPECT_NEAR(hud->forbiddenMark->getPositionX(), 20, 1);
    EXPECT_NEAR(hud->forbiddenMark->getPositionY(), 300, 1);
    bool found = true;
    KSPoint plain;
    for (float x = 60; x < 900 && found; x += model->tileSize.width)
        for (float y = 100; y < 500 && found; y += model->tileSize.height) {
            plain = GameHUD::tileCentre(KSPoint(x, y));
            hud->freeSiteAt(plain, found);
            found = found || hud->findTargetAt(plain) != nullptr;
        }
    ASSERT_FALSE(found);
    touch(plain + KSPoint(3, 4));
    EXPECT_TRUE(hud->forbiddenMark->getPosition().equals(plain));
    EXPECT_GE(soundCount("SelectFault.mp3"), 2);
}

TEST_F(BattleTouchTest, BuildingChecksTheGoldAgainAtTheMomentOfBuilding)
{
    ASSERT_TRUE(openLevel(kNoStandingTower));
    model->effectLayer->skipCountdown();
    frame();
    touch(firstSite());
    SelSprite* icon = buildIcon(50);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->value, 1);
    // The gold falls while the menu is open.
    setGold(price(50, 0) - 1);
    touch(icon->getPosition());
    EXPECT_EQ(model->builtTowers->count(), 0u);
    EXPECT_EQ(model->getMoney(), price(50, 0) - 1);
    EXPECT_TRUE(hud->buildMenuOpen);
    EXPECT_EQ(icon->value, 0);
    // The headless operation refuses the same way, and refuses a kind the level does not allow.
    EXPECT_EQ(hud->buildTowerAt(firstSite(), 50), nullptr);
    setGold(5000);
    EXPECT_EQ(hud->buildTowerAt(firstSite(), 49), nullptr) << "not allowed here";
    EXPECT_NE(hud->buildTowerAt(firstSite(), 50), nullptr);
    EXPECT_EQ(hud->buildTowerAt(firstSite(), 50), nullptr) << "the site is taken";
}

TEST_F(BattleTouchTest, DesignatingAndReleasingATarget)
{
    ASSERT_TRUE(openLevel(kNoStandingTower));
    model->effectLayer->skipCountdown();
    Creep* monster = nullptr;
    for (int i = 0; i < 600 && !monster; ++i) {
        frame();
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(model->creepPool, item)
        {
            auto* creep = static_cast<Creep*>(item);
            if (creep->isVisible() && creep->hitPoints > 0 && creep->getPositionY() < 560)
                monster = creep;
        }
    }
    ASSERT_NE(monster, nullptr);
    // Without towers a touch on the monster designates nothing, and a touch on
    // empty ground with nothing designated goes on down the ladder.
    touch(monster->getPosition());
    EXPECT_EQ(model->playerTarget, nullptr);
    ASSERT_NE(hud->buildTowerAt(firstSite(), 50), nullptr);
    touch(KSPoint(20, 300));
    EXPECT_EQ(model->playerTarget, nullptr);

    touch(monster->getPosition());
    EXPECT_EQ(model->playerTarget, monster);
    EXPECT_TRUE(monster->designated);
    EXPECT_EQ(model->effectLayer->markedTarget, monster);
    EXPECT_EQ(soundCount("ShootSelect.mp3"), 1);

    // Moving the designation drops the old one.
    Goods* rock = static_cast<Goods*>(model->obstacles->objectAtIndex(0));
    touch(rock->getPosition());
    EXPECT_EQ(model->playerTarget, rock);
    EXPECT_FALSE(monster->designated);
    EXPECT_EQ(model->effectLayer->markedTarget, rock);

    touch(rock->getPosition());
    EXPECT_EQ(model->playerTarget, nullptr);
    EXPECT_FALSE(rock->designated);
    EXPECT_EQ(model->effectLayer->markedTarget, nullptr);
}

// Build menu positions for n kinds around a site (tile 70, design 960 wide,
// top band from 570).
TEST(BuildMenuLayout, RowsColumnsAndClamps)
{
    struct Case {
        const char* name;
        int count;
        KSPoint site;
        std::vector<KSPoint> expected;
    };
    const KSSize tile(70, 70);
    const Case cases[] = {
        // One row of 3, 3.6 tiles wide, centred above the site.
        {"three", 3, KSPoint(480, 245), {{389, 329}, {480, 329}, {571, 329}}},
        // Two rows of 4: the last row sits one step above the site.
        {"eight", 8, KSPoint(480, 245),
         {{343.5f, 413}, {434.5f, 413}, {525.5f, 413}, {616.5f, 413}, {343.5f, 329}, {434.5f, 329}, {525.5f, 329},
          {616.5f, 329}}},
        // Nine kinds: five columns.
        {"nine", 9, KSPoint(480, 245),
         {{298, 413}, {389, 413}, {480, 413}, {571, 413}, {662, 413}, {298, 329}, {389, 329}, {480, 329}, {571, 329}}},
        // Near the left edge the menu starts at 0.8 tiles.
        {"left", 3, KSPoint(95, 245), {{56, 329}, {147, 329}, {238, 329}}},
        // In the top rows it opens below the site.
        {"top", 3, KSPoint(480, 525), {{389, 441}, {480, 441}, {571, 441}}},
        // Near the right edge it ends inside the design width.
        {"right", 3, KSPoint(900, 245), {{722, 329}, {813, 329}, {904, 329}}},
    };
    for (const Case& c : cases) {
        std::vector<KSPoint> got(static_cast<size_t>(c.count));
        GameHUD::buildMenuLayout(c.count, c.site, tile, 960, 570, got.data());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 0.01) << c.name << " icon " << i;
            EXPECT_NEAR(got[i].y, c.expected[i].y, 0.01) << c.name << " icon " << i;
        }
    }
}

class RandomRollTest : public BattleTest {};

TEST_F(RandomRollTest, RollsAKindFromTheSiteTextOrRefunds)
{
    const struct {
        const char* text;
        uint32_t draw;
        int kind;
    } cases[] = {
        {"01,05,12,", 0, 49}, {"01,05,12,", 1, 53}, {"01,05,12,", 5, 60}, {"03", 0, 0}, {"", 0, 0},
        {"15,", 0, 0},        {"ab,", 0, 0},        {"00,", 0, 0},
    };
    for (const auto& c : cases) {
        random.values = {c.draw};
        const KSString text(c.text);
        EXPECT_EQ(GameHUD::rollKind(&text), c.kind) << c.text << " draw " << c.draw;
    }
    EXPECT_EQ(GameHUD::rollKind(nullptr), 0);

    // A finished roll on a spot without a usable text gives the price back;
    // one with a text builds its kind for free.
    model->setCurrentLevel(1);
    ASSERT_NE(buildBattle(), nullptr);
    GameHUD* hud = model->battleLayer->hud;
    if (!model->randomTowerSites) {
        model->randomTowerSites = KSArray::create();
        model->randomTowerSites->retain();
    }
    model->randomTowerSites->removeAllObjects();
    auto* spot = new RandomTowerType(KSRect(100, 100, 70, 70), "02,");
    model->randomTowerSites->addObject(spot);
    spot->release();
    const int gold = model->getMoney();
    KSNode* chance = KSNode::create();
    chance->setPosition(KSPoint(400, 400));
    hud->finishRandomTower(chance);
    const int refund = static_cast<TowerDefine*>(model->getDefine(63))->getPrice(0);
    EXPECT_EQ(model->getMoney(), gold + refund);
    EXPECT_EQ(model->builtTowers->count(), 0u);
    chance->setPosition(KSPoint(135, 135));
    random.values = {0};
    hud->finishRandomTower(chance);
    ASSERT_EQ(model->builtTowers->count(), 1u);
    EXPECT_EQ(static_cast<Tower*>(model->builtTowers->objectAtIndex(0))->getKind(), 50);
    EXPECT_EQ(model->getMoney(), gold + refund);
}

} // namespace
